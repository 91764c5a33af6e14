/*
 * Runs the helpers that find the player's data folder, create it, and read, replace or set aside
 * files in it, against real files on disk. Each test gets its own temporary folder, and the
 * environment variables that choose the data folder are put back afterwards because they belong to
 * the whole process. The cases compare the returned result with what is left on disk: a refused or
 * failed write must keep the old bytes and leave no extra file beside them. Failures come back as
 * text in error, and several tests fix part or all of its wording, so changing a message means
 * changing them too.
 */
#include "base/DatosUsuario.h"

#include <gtest/gtest.h>

#include "tests/support/Fifo.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Reads with a plain stream instead of DatosUsuario::Leer, so the write checks do not depend on
// the reader under test. A missing file gives "" just like an empty one, so it cannot prove that a
// file exists.
std::string LeerTodo(const fs::path& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

/// A fresh folder per test, and the environment variables restored afterwards.
class DatosUsuarioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder is named after the running test, which keeps tests apart. It is removed first
        // because a run that was cut short may have left files in it.
        carpeta = fs::path(::testing::TempDir()) /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(carpeta);
        fs::create_directories(carpeta);
        for (const char* v : {"XDG_DATA_HOME", "HOME"}) {
            const char* valor = std::getenv(v);
            // The value is copied because a later setenv may invalidate the pointer from getenv.
            // The optional keeps "unset" apart from "set to an empty string", which TearDown must
            // restore differently.
            guardadas.emplace_back(v, valor ? std::optional<std::string>(valor) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [nombre, valor] : guardadas) {
            if (valor)
                setenv(nombre.c_str(), valor->c_str(), 1);
            else
                unsetenv(nombre.c_str());
        }
        fs::remove_all(carpeta);
    }
    /// Names in the folder other than the given ones (temporary files left behind).
    std::vector<std::string> Otros(std::initializer_list<std::string> esperados) const {
        std::vector<std::string> otros;
        for (const auto& e : fs::directory_iterator(carpeta)) {
            const std::string n = e.path().filename();
            if (std::find(esperados.begin(), esperados.end(), n) == esperados.end())
                otros.push_back(n);
        }
        return otros;
    }

    fs::path carpeta;
    std::vector<std::pair<std::string, std::optional<std::string>>> guardadas;
};

} // namespace

TEST_F(DatosUsuarioTest, FolderFollowsXdgDataHomeWhenAbsoluteElseHome) {
    const struct {
        const char* xdg; // nullptr: unset
        const char* home;
        const char* esperada;
    } casos[] = {
        {"/datos", "/casa", "/datos/vuelta"},
        {"relativo/datos", "/casa", "/casa/.local/share/vuelta"},
        {"", "/casa", "/casa/.local/share/vuelta"},
        {nullptr, "/casa", "/casa/.local/share/vuelta"},
        {nullptr, nullptr, ""},
        {"relativo", "tambien", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " / " +
                     (c.home ? c.home : "(unset)"));
        // The rows share one process, so each sets or unsets both variables; otherwise a value
        // from the row before would leak in.
        c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        // A relative path counts as if the variable were unset. With XDG_DATA_HOME at
        // "relativo/datos" and HOME at "/casa" the result is under /casa, and when neither is
        // absolute it is empty.
        EXPECT_EQ(c.esperada, DatosUsuario::Carpeta());
    }
}

TEST_F(DatosUsuarioTest, CreatesNestedFoldersAndRefusesAFileInTheWay) {
    std::string error;
    EXPECT_TRUE(DatosUsuario::CrearCarpeta((carpeta / "a/b/c").string(), error)) << error;
    EXPECT_TRUE(fs::is_directory(carpeta / "a/b/c"));
    // Creating a folder that already exists counts as success, so callers can ask for it every
    // time.
    EXPECT_TRUE(DatosUsuario::CrearCarpeta((carpeta / "a/b/c").string(), error)) << error;

    std::ofstream(carpeta / "fichero") << "x";
    // A regular file stands where a parent folder is needed, so nothing can be created below it,
    // and the message must name the obstacle.
    EXPECT_FALSE(DatosUsuario::CrearCarpeta((carpeta / "fichero/sub").string(), error));
    EXPECT_NE(std::string::npos, error.find("fichero")) << error;
    EXPECT_FALSE(DatosUsuario::CrearCarpeta("", error));
}

TEST_F(DatosUsuarioTest, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporary) {
    const fs::path ruta = carpeta / "records";
    std::string error;
    ASSERT_TRUE(DatosUsuario::EscribirAtomico(ruta.string(), "primero\n", error)) << error;
    EXPECT_EQ("primero\n", LeerTodo(ruta));
    // The second text is shorter on purpose: writing over the old bytes without cutting the file
    // would leave "2rimero\n".
    ASSERT_TRUE(DatosUsuario::EscribirAtomico(ruta.string(), "2", error)) << error;
    EXPECT_EQ("2", LeerTodo(ruta));
    EXPECT_TRUE(Otros({"records"}).empty());

    std::string leido;
    bool existe = false;
    ASSERT_TRUE(DatosUsuario::Leer(ruta.string(), 100, leido, existe, error)) << error;
    EXPECT_TRUE(existe);
    EXPECT_EQ("2", leido);
}

// A write that fails half-way (the file-size limit stops it) leaves the old file whole.
TEST_F(DatosUsuarioTest, WriteFailingHalfWayKeepsTheOldFile) {
    const fs::path ruta = carpeta / "records";
    std::string error;
    ASSERT_TRUE(DatosUsuario::EscribirAtomico(ruta.string(), "viejo\n", error)) << error;

    rlimit antes;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &antes));
    // By default SIGXFSZ ends the process. Once it is ignored, the write past the limit returns an
    // error that the code can handle.
    const auto senal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limite = antes;
    // Only the soft limit is lowered, so it can be raised again without privileges. Of the 10000
    // bytes to write, at most 4096 fit.
    limite.rlim_cur = 4096;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limite));
    const bool escrito =
        DatosUsuario::EscribirAtomico(ruta.string(), std::string(10000, 'n'), error);
    // The limit covers every file the process writes, so it is lifted before the checks, which may
    // themselves write output.
    setrlimit(RLIMIT_FSIZE, &antes);
    std::signal(SIGXFSZ, senal);

    EXPECT_FALSE(escrito);
    EXPECT_NE(std::string::npos, error.find("cannot write")) << error;
    EXPECT_EQ("viejo\n", LeerTodo(ruta));
    EXPECT_TRUE(Otros({"records"}).empty());
}

TEST_F(DatosUsuarioTest, WriteIntoAFolderThatIsNotThereFails) {
    std::string error;
    EXPECT_FALSE(DatosUsuario::EscribirAtomico((carpeta / "no/records").string(), "x", error));
    EXPECT_NE(std::string::npos, error.find("cannot write in the folder")) << error;
}

TEST_F(DatosUsuarioTest, ReadTellsMissingFromEmptyAndRefusesTooLarge) {
    // Both outputs start with wrong values, so the read has to clear them itself.
    std::string leido = "basura", error;
    bool existe = true;
    // A missing file is not an error: the call returns true and existe tells the difference.
    EXPECT_TRUE(DatosUsuario::Leer((carpeta / "no").string(), 10, leido, existe, error));
    EXPECT_FALSE(existe);
    EXPECT_EQ("", leido);

    // Eleven bytes is one over the limit of 10. The temporary stream closes at the end of the
    // statement, so the bytes are on disk before the read.
    std::ofstream(carpeta / "grande") << std::string(11, 'g');
    EXPECT_FALSE(DatosUsuario::Leer((carpeta / "grande").string(), 10, leido, existe, error));
    EXPECT_NE(std::string::npos, error.find("larger than 10 bytes")) << error;
}

// Only regular files are read: a FIFO would block the reader until someone writes to it (the
// game's window stays black, trackcheck never ends), so it is refused at once, as are a
// folder and a device. A symbolic link to a regular file reads as that file.
TEST_F(DatosUsuarioTest, ReadRefusesWhatIsNotARegularFileWithoutWaiting) {
    Fifo fifo((carpeta / "fifo").string());
    ASSERT_TRUE(fifo.creado);
    fs::create_directories(carpeta / "carpeta");
    std::ofstream(carpeta / "fichero") << "dentro";
    fs::create_symlink(carpeta / "fichero", carpeta / "enlace");
    const struct {
        std::string ruta;
        bool bien;
    } casos[] = {
        {fifo.ruta, false},
        {(carpeta / "carpeta").string(), false},
        {"/dev/zero", false},
        {(carpeta / "enlace").string(), true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ruta);
        std::string leido, error;
        // bien starts as the opposite of the expected result, so a read that never finishes cannot
        // pass by chance.
        bool existe = false, bien = !c.bien;
        EXPECT_TRUE(fifo.TerminaAntes([&] {
            bien = DatosUsuario::Leer(c.ruta, 100, leido, existe, error);
        })) << "the read waited on the file";
        EXPECT_EQ(c.bien, bien) << error;
        // existe is true for refused paths as well: something is there, and the caller must not
        // take it for a missing file.
        EXPECT_TRUE(existe);
        if (c.bien) {
            EXPECT_EQ("dentro", leido);
        } else {
            EXPECT_EQ("\"" + c.ruta + "\" is not a regular file", error);
            EXPECT_EQ("", leido);
        }
    }
}

// A file its owner made read-only is not replaced, though renaming over it would work (and
// root may write anything): the user's protection is kept.
TEST_F(DatosUsuarioTest, AReadOnlyFileIsNeverReplaced) {
    const fs::path ruta = carpeta / "records";
    std::ofstream(ruta) << "protegido";
    fs::permissions(ruta, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_TRUE(DatosUsuario::SoloLectura(ruta.string()));
    std::string error;
    EXPECT_FALSE(DatosUsuario::EscribirAtomico(ruta.string(), "nuevo", error));
    EXPECT_EQ("\"" + ruta.string() + "\" is read-only and is left as it is", error);
    EXPECT_EQ("protegido", LeerTodo(ruta));
    // The permissions are compared as well as the text, so a write that loosened the mode would
    // also show up.
    EXPECT_EQ(fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
              fs::status(ruta).permissions());
    EXPECT_TRUE(Otros({"records"}).empty());

    // Adding only the owner's write bit is enough to lift the refusal, and the same write then
    // succeeds.
    fs::permissions(ruta, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_FALSE(DatosUsuario::SoloLectura(ruta.string()));
    EXPECT_TRUE(DatosUsuario::EscribirAtomico(ruta.string(), "nuevo", error)) << error;
    EXPECT_EQ("nuevo", LeerTodo(ruta));
    // A path with no file is not read-only, so that check does not stand in the way of a first
    // write.
    EXPECT_FALSE(DatosUsuario::SoloLectura((carpeta / "no").string()));
}

TEST_F(DatosUsuarioTest, PutAsideNeverOverwritesAnEarlierOne) {
    const fs::path ruta = carpeta / "records";
    std::ofstream(ruta) << "uno";
    // Apartar returns the new path, or "" when nothing was moved. The first free name is taken:
    // ".bad", then ".bad1" once ".bad" exists.
    EXPECT_EQ((carpeta / "records.bad").string(), DatosUsuario::Apartar(ruta.string()));
    // The first call moved the file away, so it is written again with other text to show which
    // copy ends up under which name.
    std::ofstream(ruta) << "dos";
    EXPECT_EQ((carpeta / "records.bad1").string(), DatosUsuario::Apartar(ruta.string()));
    EXPECT_FALSE(fs::exists(ruta));
    EXPECT_EQ("uno", LeerTodo(carpeta / "records.bad"));
    EXPECT_EQ("dos", LeerTodo(carpeta / "records.bad1"));
    EXPECT_EQ("", DatosUsuario::Apartar((carpeta / "no").string()));

    // What is not a file the game could have written stays where it is.
    Fifo fifo((carpeta / "fifo").string());
    ASSERT_TRUE(fifo.creado);
    EXPECT_EQ("", DatosUsuario::Apartar(fifo.ruta));
    EXPECT_TRUE(fs::is_fifo(fifo.ruta));
    EXPECT_FALSE(fs::exists(fifo.ruta + ".bad"));
}
