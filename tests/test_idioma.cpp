#include "frontend/Idioma.h"
#include "tests/support/AllegroFixture.h"
#include "tests/support/MensajeDe.h"
#include "tests/test_idioma_directorio.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace {

class Idiomas : public AllegroTest {
  protected:
    void SetUp() override {
        IniciarTextos();
        // Start without a language key, so a test that sets none gets the default choice.
        ConfigurarIdioma(nullptr);
    }
    void TearDown() override {
        // Leave no table behind for the next test.
        if (tablaIdioma)
            strtab_unload(tablaIdioma);
        // Cleared along with the unload, or the next test would find a pointer to a freed table
        // and unload it again.
        tablaIdioma = nullptr;
        strtab_select(nullptr);
        set_config_data("", 0);
    }

    /// Replaces the configuration in memory (nothing is written to disk).
    static void ConfigurarIdioma(const char* nombre) {
        // With nullptr the section is present but has no key, which differs from an empty name.
        // "de.txt" gives the section line followed by language=de.txt.
        std::string datos = "[game]\n";
        if (nombre)
            datos += std::string("language=") + nombre + "\n";
        set_config_data(datos.c_str(), static_cast<int>(datos.size()));
    }

    ::Idioma idioma;
};

// Directory order is not fixed, so lists are compared sorted. The argument is a copy and the
// caller's list keeps its order.
std::vector<std::string> Ordenada(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

TEST(ClavesTraduccion, KeyListOfTheTranslationFiles) {
    // Each key with its argument types, in order.
    const struct {
        const char* nombre;
        std::vector<const char*> tipos;
    } claves[] = {{"language_name", {}},
                  {"author", {}},
                  {"translated_by", {"string", "string"}},
                  {"start", {}},
                  {"players", {}},
                  {"language", {}},
                  {"exit", {}},
                  {"FINISHED", {}},
                  {"lap", {}},
                  {"position", {}},
                  {"press_enter_to_continue", {}},
                  {"track", {}},
                  {"laps", {}},
                  {"best_lap", {}},
                  {"best_race", {}},
                  {"new_lap_record", {}},
                  {"net_hosting", {"int", "int", "int", "int"}},
                  {"net_connecting", {"string"}},
                  {"net_connected", {"int", "int"}},
                  {"net_ready", {}},
                  {"net_refused_version", {"string", "string"}},
                  {"net_refused_full", {}},
                  {"net_no_connection", {}},
                  {"net_host_ended", {}},
                  {"net_diverged", {"int"}},
                  {"net_bad_message", {}},
                  {"net_bad_track", {}},
                  {"net_machine_left", {}},
                  {"net_port_taken", {"int"}},
                  {"results_player", {"int"}},
                  {"results_computer", {}},
                  {"results_place", {}},
                  {"results_driver", {}},
                  {"results_time", {}},
                  {"results_record", {}},
                  {"results_replay", {"string"}},
                  {"results_keys", {}},
                  {"net_machines", {}},
                  {"net_machine_ready", {"int", "string", "int"}},
                  {"net_machine_waiting", {"int", "string", "int"}},
                  {"results_host_player", {"int"}},
                  {"results_machine_player", {"int", "int"}},
                  {"results_keys_joiner", {}},
                  {"results_keys_ready", {}},
                  {"replay_paused", {}},
                  {"replay_keys", {}},
                  {"replay_keys_more", {}},
                  {"replays_title", {}},
                  {"replays_date", {}},
                  {"replays_winner", {}},
                  {"replays_none", {}},
                  {"replays_unreadable", {}},
                  {"replays_keys", {}},
                  {"unverified", {}},
                  {"editor_title", {}},
                  {"editor_name", {}},
                  {"editor_markers", {"int"}},
                  {"editor_grid_on", {}},
                  {"editor_grid_off", {}},
                  {"editor_test", {}},
                  {"editor_racing", {"string"}},
                  {"editor_finished", {"int", "int"}},
                  {"editor_median_lap", {}},
                  {"editor_longest_wait", {}},
                  {"editor_loops", {}},
                  {"editor_ready", {}},
                  {"editor_warning", {}},
                  {"editor_refused", {}},
                  {"editor_not_finished", {"int"}},
                  {"editor_waited", {"string"}},
                  {"editor_loops_too_many", {}},
                  {"editor_not_finite", {}},
                  {"editor_saved", {"string"}},
                  {"editor_not_saved", {"string"}},
                  {"editor_unsaved", {}},
                  {"editor_unsaved_keys", {}},
                  {"editor_keys_add", {}},
                  {"editor_keys_turn", {}},
                  {"editor_keys_delete", {}},
                  {"editor_keys_undo", {}},
                  {"editor_keys_view", {}},
                  {"editor_keys_save", {}},
                  {"editor_new_track", {}},
                  {"editor_your_track", {}},
                  {"editor_keys_help", {}},
                  {"options", {}},
                  {"opt_controls", {}},
                  {"opt_display", {}},
                  {"opt_back", {}},
                  {"opt_driver", {}},
                  {"opt_key_set", {"int"}},
                  {"opt_joystick", {"int"}},
                  {"opt_accelerate", {}},
                  {"opt_brake", {}},
                  {"opt_left", {}},
                  {"opt_right", {}},
                  {"opt_press_key", {}},
                  {"opt_key_used", {}},
                  {"opt_key_reserved", {}},
                  {"opt_joy_present", {"int"}},
                  {"opt_joy_absent", {"int"}},
                  {"opt_joy_buttons", {}},
                  {"opt_scale", {}},
                  {"opt_windowed", {}},
                  {"opt_frame_limit", {}},
                  {"opt_show_fps", {}},
                  {"opt_yes", {}},
                  {"opt_no", {}},
                  {"opt_off", {}},
                  {"opt_next_start", {}},
                  {"opt_keys", {}},
                  {"menu_mode", {}},
                  {"mode_race", {}},
                  {"mode_time_trial", {}},
                  {"menu_replays", {}},
                  {"menu_editor", {}},
                  {"editor_keys_new", {}},
                  {"editor_unsaved_keys_new", {}},
                  {"opt_sound", {}},
                  {"opt_effects", {}},
                  {"opt_music", {}},
                  {"opt_sound_next_start", {}},
                  {"opt_no_sound_device", {}},
                  {"opt_no_midi", {}},
                  {"net_waiting_machine", {"int"}},
                  {"net_waiting_host", {}},
                  {"net_figures", {"int", "int", "int"}},
                  {"net_with_round_trip", {"string", "int"}}};
    const int numero = static_cast<int>(sizeof claves / sizeof claves[0]);
    ASSERT_EQ(std::max(100, numero), clavesTraduccion.size) << "a slot for every key";
    ASSERT_EQ(numero, clavesTraduccion.key_count);
    const strtab_format cero = {};
    for (int i = 0; i < numero; ++i) {
        const strtab_key& k = clavesTraduccion.keys[i];
        EXPECT_STREQ(claves[i].nombre, k.name);
        ASSERT_EQ(static_cast<int>(claves[i].tipos.size()), k.arg_count) << k.name;
        for (int a = 0; a < k.arg_count; ++a)
            EXPECT_STREQ(claves[i].tipos[a], k.arg_type[a]) << k.name << " arg " << a;
        for (int a = 0; a < 10; ++a)
            EXPECT_EQ(0, std::memcmp(&cero, &k.arg_format[a], sizeof cero))
                << k.name << " arg " << a;
    }
    EXPECT_EQ(CLAVE_TRANSLATED_BY, 2);
    EXPECT_EQ(CLAVE_NET_PORT_TAKEN, 28);
    EXPECT_EQ(CLAVE_RESULTS_KEYS, 36);
    EXPECT_EQ(CLAVE_NET_MACHINE_WAITING, 39);
    EXPECT_EQ(CLAVE_RESULTS_KEYS_READY, 43);
    EXPECT_EQ(CLAVE_REPLAYS_KEYS, 52);
    EXPECT_EQ(CLAVE_UNVERIFIED, 53);
    EXPECT_EQ(CLAVE_EDITOR_KEYS_HELP, 84);
    EXPECT_EQ(CLAVE_OPT_KEYS, 110);
    EXPECT_EQ(CLAVE_EDITOR_KEYS_NEW, 116);
    EXPECT_EQ(CLAVE_EDITOR_UNSAVED_KEYS_NEW, 117);
    EXPECT_EQ(CLAVE_OPT_NO_MIDI, 123);
    EXPECT_EQ(CLAVE_NET_WITH_ROUND_TRIP, numero - 1);
}

TEST_F(Idiomas, ListsOnlyPlainTxtFilesThatLoad) {
    DirectorioIdiomas dir("lang_listado");
    // A directory whose name ends in .txt: the extension alone must not get it listed, and the
    // file written inside it shows that the listing does not descend.
    std::filesystem::create_directory(dir.raiz / "lang" / "carpeta.txt");
    dir.Escribir("carpeta.txt/dentro.txt", "language_name=Dentro\n");
    dir.Escribir(".oculto.txt", "language_name=Oculto\n");
    dir.Escribir("solo_lectura.txt", "language_name=Solo\n");
    // Read-only files can still be loaded, so this one has to stay in the list.
    chmod((dir.raiz / "lang" / "solo_lectura.txt").c_str(), 0444);

    std::vector<std::string> lista{"ya_estaba"};
    ListarIdiomas(lista);
    // Appended after what the vector held; the bad line, the directory, the hidden file
    // and the other extension are left out.
    ASSERT_FALSE(lista.empty());
    // Checked apart from the sorted comparison, which would hide whether the old entry kept its
    // place.
    EXPECT_EQ("ya_estaba", lista.front());
    EXPECT_EQ(Ordenada({"bueno.txt", "comentarios.txt", "solo_lectura.txt", "ya_estaba"}),
              Ordenada(lista));
}

TEST_F(Idiomas, NoLangDirectoryListsNothing) {
    DirectorioIdiomas dir("");
    std::filesystem::remove(dir.raiz / "lang");
    std::vector<std::string> lista;
    ListarIdiomas(lista);
    EXPECT_TRUE(lista.empty());
}

TEST_F(Idiomas, ConfiguredNameMatchesExactlyOrFallsBackToTheFirst) {
    struct Caso {
        const char* fixture;
        // The name must equal a listed file name in full: other case, a missing extension or a
        // leading folder all count as no match. Without a key en.txt is wanted, and if that is not
        // there either the first file is taken.
        const char* configurado; // nullptr: no "language" key
        const char* esperado;    // nullptr: the first listed file
    } casos[] = {
        {"lang_config", "fr.txt", "fr.txt"}, {"lang_config", "de.txt", "de.txt"},
        {"lang_config", nullptr, "en.txt"},  {"lang_config", "FR.txt", nullptr},
        {"lang_config", "fr", nullptr},      {"lang_config", "lang/fr.txt", nullptr},
        {"lang_sin_en", nullptr, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.fixture) + " / " + (c.configurado ? c.configurado : "(no key)"));
        DirectorioIdiomas dir(c.fixture);
        ConfigurarIdioma(c.configurado);
        idioma.ElegirIdiomaConfigurado();
        // Guards the indexing below; an empty list fails here too, as 0 is not less than 0.
        ASSERT_LT(idioma.idiomaActual, static_cast<int>(idioma.idiomas.size()));
        // Read only after the choice has been made, since that call fills the list and the first
        // entry depends on directory order.
        const std::string esperado = c.esperado ? c.esperado : idioma.idiomas[0];
        EXPECT_EQ(esperado, idioma.idiomas[idioma.idiomaActual]);
        // The chosen file is the current table, and its name was copied.
        std::ifstream f("lang/" + esperado);
        std::string linea;
        // The fixtures used here must keep language_name on their first line, because only that
        // line is compared.
        std::getline(f, linea);
        EXPECT_EQ(linea, "language_name=" + idioma.nombreIdioma);
        // Shows that the selected table is the chosen file's, not only that the copied name is
        // right.
        EXPECT_EQ(idioma.nombreIdioma, strtab_get(CLAVE_LANGUAGE_NAME));
    }
}

TEST_F(Idiomas, NextLanguageWrapsAndTheMenuStartsAgainFromTheConfiguredOne) {
    DirectorioIdiomas dir("lang_config");
    ConfigurarIdioma("de.txt");
    idioma.ElegirIdiomaConfigurado();
    ASSERT_EQ(3u, idioma.idiomas.size());
    // The position of de.txt depends on the listing order, so later indexes are worked out from
    // it: starting at 2, the three steps give 0, 1 and 2.
    const int inicial = idioma.idiomaActual;
    std::vector<std::string> vistos{idioma.nombreIdioma};
    for (int i = 0; i < 3; ++i) {
        idioma.SiguienteIdioma();
        EXPECT_EQ((inicial + i + 1) % 3, idioma.idiomaActual);
        vistos.push_back(idioma.nombreIdioma);
    }
    EXPECT_EQ(vistos.front(), vistos.back());
    // The last of the four names repeats the first, so it is dropped before checking that each
    // language was visited once.
    EXPECT_EQ(Ordenada({"Deutsch", "English", "Francais"}),
              Ordenada(std::vector<std::string>(vistos.begin(), vistos.end() - 1)));

    idioma.SiguienteIdioma();
    idioma.ElegirIdiomaConfigurado(); // the next menu visit
    // Still three, not six: choosing again must replace the old list, although ListarIdiomas
    // itself appends.
    EXPECT_EQ(3u, idioma.idiomas.size());
    EXPECT_EQ("Deutsch", idioma.nombreIdioma);
}

TEST_F(Idiomas, OneListedFileIsLoadedAgainByTheLanguageItem) {
    DirectorioIdiomas dir("");
    dir.Escribir("unico.txt", "language_name=Antes\nauthor=Ana\n");
    idioma.ElegirIdiomaConfigurado();
    dir.Escribir("unico.txt", "language_name=Despues\nauthor=Bea\n");
    // With one file the next index wraps to 0 again, yet the file must be read from disk anew, so
    // the rewritten name and author appear.
    idioma.SiguienteIdioma();
    EXPECT_EQ(0, idioma.idiomaActual);
    EXPECT_EQ("Despues", idioma.nombreIdioma);
    EXPECT_EQ("Bea", idioma.autorIdioma);
}

TEST_F(Idiomas, FileOfOnlyCommentsGivesEmptyTexts) {
    DirectorioIdiomas dir("");
    dir.Escribir("vacio.txt", "# nothing here\n\n");
    // A file without a single entry still counts as loadable and is chosen; its missing keys read
    // as empty texts instead of failing.
    idioma.ElegirIdiomaConfigurado();
    EXPECT_EQ("", idioma.nombreIdioma);
    EXPECT_EQ("", idioma.autorIdioma);
    for (int clave = 0; clave < clavesTraduccion.key_count; ++clave)
        EXPECT_STREQ("", clave == CLAVE_TRANSLATED_BY ? strtab_get(clave, "a", "b")
                                                      : strtab_get(clave));
}

TEST_F(Idiomas, CreditLineFormatsNameAndAuthor) {
    DirectorioIdiomas dir("lang_dos");
    ConfigurarIdioma("dos.txt");
    idioma.ElegirIdiomaConfigurado();
    EXPECT_EQ("Dos", idioma.nombreIdioma);
    EXPECT_EQ("Bea", idioma.autorIdioma);
    // The arguments follow the order declared for the key, name first and author second.
    EXPECT_STREQ("Dos / Bea", strtab_get(CLAVE_TRANSLATED_BY, idioma.nombreIdioma.c_str(),
                                         idioma.autorIdioma.c_str()));
}

TEST_F(Idiomas, NoUsableFileIsReported) {
    // Two ways to end up with nothing: a lang folder with no files, and one whose files all fail
    // to load.
    for (const char* fixture : {"", "lang_malo"}) {
        SCOPED_TRACE(fixture);
        DirectorioIdiomas dir(fixture);
        EXPECT_EQ("No valid language files found!",
                  MensajeDe([this] { idioma.ElegirIdiomaConfigurado(); }));
        EXPECT_TRUE(idioma.idiomas.empty());
    }
}

TEST_F(Idiomas, FileThatNoLongerLoadsIsReportedAndNothingStaysSelected) {
    DirectorioIdiomas dir("lang_dos");
    idioma.ElegirIdiomaConfigurado();
    ASSERT_EQ(2u, idioma.idiomas.size());
    // With two files, 1 minus the current index is the other one, whichever was chosen first. The
    // name is taken now so that exactly the file about to be loaded gets spoiled.
    const std::string siguiente = idioma.idiomas[1 - idioma.idiomaActual];

    // Changed after the listing: the next language no longer loads.
    dir.Escribir(siguiente, "no separator here\n");
    EXPECT_EQ("Error loading translation file", MensajeDe([this] { idioma.SiguienteIdioma(); }));
    // The previous table is gone by the time the load fails, so the pointer has to be null;
    // TearDown relies on that to skip the unload.
    EXPECT_EQ(nullptr, tablaIdioma);
    EXPECT_STREQ("", strtab_get(CLAVE_START)); // the freed table is not current any more

    // Removed after the listing.
    std::filesystem::remove(dir.raiz / "lang" / idioma.idiomas[0]);
    // Loads by index from the earlier list, which is not refreshed, so entry 0 still names the
    // file just removed.
    EXPECT_EQ("Error loading translation file", MensajeDe([this] { idioma.CargarIdioma(0); }));
}
