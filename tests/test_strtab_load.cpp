/*
 * Runs the string-table loader over files written on the spot, committed fixtures and a packfile
 * held in memory, then checks the returned table together with the global results strtab_error and
 * strtab_line. A table of cases fixes the line syntax, and separate tests cover paths, packing,
 * read failures, failed allocations, unloading and selection. A load sets both globals, so they
 * are read before the next load. Tests that watch memory compare the count of live blocks before
 * and after, so a loaded table must be unloaded before the second count.
 */
#include "frontend/Idioma.h"
#include "tests/support/AllegroFixture.h"
#include "text/strtab.h"
#include "text/strtab_test.h"

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// The game's translation key list: 11 keys in 100 slots.
const strtab_schema& ESQUEMA = clavesTraduccion;
enum { NAME = 0, AUTHOR = 1, START = 3, EXIT = 6, FINISHED = 7, LAP = 8, POSITION = 9 };

// GoogleTest calls SetUpTestSuite once per suite, and the parameterised suite inherits it, so it
// can run twice. The local static lets only the first call start the library.
class StrtabLoad : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static bool iniciado = false;
        if (iniciado)
            return;
        IniciarAllegroSinPantalla();
        strtab_init();
        iniciado = true;
    }
};

// Returns the path of a file holding exactly these bytes, CR, LF and NUL included. The stream is a
// local, so it is flushed and closed before the caller can open the path.
std::string WriteFile(const std::string& name, const std::string& bytes) {
    std::string path = ::testing::TempDir() + "strtab_load_" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return path;
}

std::string Fixture(const char* name) {
    return std::string(VUELTA_FIXTURES) + "/strtab/" + name;
}

std::string Repeat(char c, size_t n) {
    return std::string(n, c);
}

// Every slot of the table: the given keys hold their texts, all others are NULL.
void ExpectTexts(const strtab* table, const std::map<int, std::string>& texts) {
    // A fatal assertion in a helper returns from the helper only, so the calling test goes on and
    // may then pass NULL to strtab_unload.
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(&ESQUEMA, table->schema);
    for (int i = 0; i < ESQUEMA.size; i++) {
        auto it = texts.find(i);
        if (it == texts.end()) {
            EXPECT_EQ(nullptr, table->texts[i]) << "slot " << i;
        } else {
            ASSERT_NE(nullptr, table->texts[i]) << "slot " << i;
            EXPECT_EQ(it->second, table->texts[i]) << "slot " << i;
        }
    }
}

// One file and its outcome. For a non-zero error the line is the one at fault; for a success it is
// the number of lines read plus one for the read that meets the end. The texts are compared only
// on success.
struct LoadCase {
    const char* name;
    std::string bytes;
    int error;
    int line;
    std::map<int, std::string> texts;
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string LONG_VALUE = Repeat('v', 4090); // "exit=" + this fills 4095 bytes

// The long cases revolve around 4095 bytes, the most text kept from one line. In "lap=" plus 10000
// letters the key and separator take 4, so 4091 letters remain. The rest is skipped up to the line
// end and is no entry, even where it reads like "lap=tail".
std::vector<LoadCase> LoadCases() {
    // Code 12 marks a line, neither empty nor a comment, whose kept text has no separator; an
    // unknown key is merely ignored. Strings with a NUL inside need an explicit length, or they
    // would be cut there: "lap=a", NUL, "b\n" and "exit=c\n" make 8 + 7 = 15 bytes.
    return {
        {"empty_file", "", 0, 1, {}},
        {"comments_and_empty_lines", "# a\n\n#b\n\n", 0, 5, {}},
        {"entries", "lap=Lap\nposition=Pos\n", 0, 3, {{LAP, "Lap"}, {POSITION, "Pos"}}},
        {"last_line_without_terminator", "lap=Lap", 0, 2, {{LAP, "Lap"}}},
        {"crlf_terminators", "lap=Lap\r\nexit=Exit\r\n", 0, 3, {{LAP, "Lap"}, {EXIT, "Exit"}}},
        {"lone_cr_ends_a_line", "lap=Lap\rexit=Exit", 0, 3, {{LAP, "Lap"}, {EXIT, "Exit"}}},
        {"spaces_only_line", "lap=Lap\n   \nexit=Exit\n", 12, 2, {}},
        {"line_without_separator", "lap=Lap\nexit=Exit\nhello\n", 12, 3, {}},
        {"comment_after_space", " # note\n", 12, 1, {}},
        {"space_before_separator", "lap =Lap\n", 0, 2, {}},
        {"space_after_separator", "lap= Lap\n", 0, 2, {{LAP, " Lap"}}},
        {"case_sensitive_keys", "Lap=x\nfinished=y\nFINISHED=z\n", 0, 4, {{FINISHED, "z"}}},
        {"empty_key", "=Lap\n", 0, 2, {}},
        {"empty_value", "lap=\n", 0, 2, {{LAP, ""}}},
        {"repeated_key",
         "lap=first\nstart=Go\nlap=second\n",
         0,
         4,
         {{LAP, "second"}, {START, "Go"}}},
        {"second_separator", "lap=a=b==\n", 0, 2, {{LAP, "a=b=="}}},
        {"unknown_key", "speed=Km/h\n", 0, 2, {}},
        {"comment_holding_entry", "#lap=x\n", 0, 2, {}},
        {"key_prefix_does_not_match", "la=x\nlapx=y\n", 0, 3, {}},
        {"percent_kept_as_written", "translated_by=%0 - %1 %%\n", 0, 2, {{2, "%0 - %1 %%"}}},
        {"bom_then_comment", "\xEF\xBB\xBF# comment\nlap=Lap\n", 12, 1, {}},
        {"bom_then_comment_with_separator", "\xEF\xBB\xBF#x=y\nlap=Lap\n", 0, 3, {{LAP, "Lap"}}},
        {"nul_byte_ends_line_text",
         std::string("lap=a\0b\nexit=c\n", 15),
         0,
         3,
         {{LAP, "a"}, {EXIT, "c"}}},
        {"line_of_4095_bytes_is_whole",
         "exit=" + LONG_VALUE + "\nlap=ok\n",
         0,
         3,
         {{EXIT, LONG_VALUE}, {LAP, "ok"}}},
        {"line_of_4096_bytes_is_cut",
         "exit=" + LONG_VALUE + "w\nlap=ok\n",
         0,
         3,
         {{EXIT, LONG_VALUE}, {LAP, "ok"}}},
        {"long_value_tail_is_no_entry",
         "exit=" + LONG_VALUE + "lap=tail\n",
         0,
         2,
         {{EXIT, LONG_VALUE}}},
        {"long_comment_tail_is_no_entry",
         "#" + Repeat('c', 4094) + "lap=tail\nstart=Go\n",
         0,
         3,
         {{START, "Go"}}},
        {"very_long_comment_counts_as_one_line", "#" + Repeat('c', 20000) + "\noops\n", 12, 2, {}},
        {"separator_beyond_buffer_rejects", Repeat('k', 5000) + "=v\n", 12, 1, {}},
        {"long_line_without_separator", "lap=Lap\n" + Repeat('x', 5000) + "\n", 12, 2, {}},
        {"long_last_line_without_terminator",
         "lap=" + Repeat('z', 10000),
         0,
         2,
         {{LAP, Repeat('z', 4091)}}},
        {"long_line_starting_with_nul",
         std::string(1, '\0') + Repeat('a', 5000) + "lap=x\nexit=y\n",
         0,
         3,
         {{EXIT, "y"}}},
    };
}

class StrtabLoadCases : public StrtabLoad, public ::testing::WithParamInterface<LoadCase> {};

// Both outcomes must end with the block count they began with: on success after the unload, on
// failure at once, because a refused load returns no table to free.
TEST_P(StrtabLoadCases, ResultCodeLineAndTexts) {
    const LoadCase& c = GetParam();
    int blocks = strtab_test_live_blocks();
    strtab* table = strtab_load(&ESQUEMA, WriteFile(c.name, c.bytes).c_str(), 0);
    EXPECT_EQ(c.error, strtab_error);
    EXPECT_EQ(c.line, strtab_line);
    if (c.error == 0) {
        ExpectTexts(table, c.texts);
        strtab_unload(table);
    } else {
        EXPECT_EQ(nullptr, table);
    }
    EXPECT_EQ(blocks, strtab_test_live_blocks()) << "heap blocks left behind";
}

INSTANTIATE_TEST_SUITE_P(Files, StrtabLoadCases, ::testing::ValuesIn(LoadCases()),
                         [](const ::testing::TestParamInfo<LoadCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(StrtabLoad, CompleteTranslationFile) {
    strtab* table = strtab_load(&ESQUEMA, Fixture("complete.txt").c_str(), 0);
    EXPECT_EQ(0, strtab_error);
    EXPECT_EQ(13, strtab_line); // 12 lines and the read that meets the end
    ExpectTexts(table, {{NAME, "English"},
                        {AUTHOR, "The Vuelta team"},
                        {2, "%0 - %1"},
                        {START, "Start"},
                        {4, "Players"},
                        {5, "Language"},
                        {EXIT, "Exit"},
                        {FINISHED, "FINISHED!"},
                        {LAP, "Lap"},
                        {POSITION, "Pos"},
                        {10, "Press ENTER to continue"}});
    strtab_unload(table);
}

TEST_F(StrtabLoad, CommittedEdgeFixtures) {
    strtab* table = strtab_load(&ESQUEMA, Fixture("comments_only.txt").c_str(), 0);
    EXPECT_EQ(0, strtab_error);
    ExpectTexts(table, {});
    strtab_unload(table);

    EXPECT_EQ(nullptr, strtab_load(&ESQUEMA, Fixture("bom_comment.txt").c_str(), 0));
    EXPECT_EQ(12, strtab_error);
    EXPECT_EQ(1, strtab_line);
}

// The first load leaves 3 in strtab_line, so the 0 expected after the missing file can only come
// from a reset. A NULL path gives the same code.
TEST_F(StrtabLoad, MissingFileGivesCode1AndResetsLine) {
    strtab_unload(strtab_load(&ESQUEMA, WriteFile("three_lines", "a=1\nb=2\n").c_str(), 0));
    ASSERT_EQ(3, strtab_line);
    EXPECT_EQ(nullptr, strtab_load(&ESQUEMA, "/nonexistent/strtab/en.txt", 0));
    EXPECT_EQ(1, strtab_error);
    EXPECT_EQ(0, strtab_line);
    EXPECT_EQ(nullptr, strtab_load(&ESQUEMA, nullptr, 0));
    EXPECT_EQ(1, strtab_error);
}

// On Linux a directory can be opened for reading and only the read fails, so a failed read must
// not pass for an empty file.
TEST_F(StrtabLoad, DirectoryIsAReadFailure) {
    int blocks = strtab_test_live_blocks();
    EXPECT_EQ(nullptr, strtab_load(&ESQUEMA, ::testing::TempDir().c_str(), 0));
    EXPECT_EQ(1, strtab_error);
    EXPECT_EQ(blocks, strtab_test_live_blocks());
}

// The last argument of strtab_load chooses unpacking; the loader does not detect the format by
// itself.
TEST_F(StrtabLoad, PackedFileNeedsPackedFlag) {
    std::string path = ::testing::TempDir() + "strtab_load_packed.txt";
    PACKFILE* out = pack_fopen(path.c_str(), "wp");
    ASSERT_NE(nullptr, out);
    pack_fputs("lap=Vuelta\nexit=Salir\n", out);
    pack_fclose(out);

    strtab* table = strtab_load(&ESQUEMA, path.c_str(), 1);
    EXPECT_EQ(0, strtab_error);
    ExpectTexts(table, {{LAP, "Vuelta"}, {EXIT, "Salir"}});
    strtab_unload(table);

    // Read as plain text the compressed bytes give no key of the list.
    table = strtab_load(&ESQUEMA, path.c_str(), 0);
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(nullptr, table->texts[LAP]);
    strtab_unload(table);
}

TEST_F(StrtabLoad, SlotsBeyondKeyListStayEmpty) {
    // A schema whose key list is shorter than its slots: only defined keys can be filled.
    const strtab_schema corto = {5, 2, ESQUEMA.keys};
    // "start" is key 3 of the full list, outside the 2 keys this schema admits, so its line is
    // passed over like an unknown key. The table points at corto, which has to outlive it.
    strtab* table = strtab_load(&corto, WriteFile("short", "author=A\nstart=B\n").c_str(), 0);
    ASSERT_NE(nullptr, table);
    EXPECT_STREQ("A", table->texts[AUTHOR]);
    for (int i = 2; i < 5; i++)
        EXPECT_EQ(nullptr, table->texts[i]);
    strtab_unload(table);
}

// ---- Read failures part way, through a packfile over memory ----

struct MemoryFile {
    std::string bytes;
    size_t position;
    size_t failAt; // reading this offset fails
    bool failed;
};

int MemClose(void*) {
    return 0;
}
// A failure and the end of the data both return EOF. The failure is tested first, so with failAt
// equal to the size the end is reached as an error, and then only MemError tells it from a normal
// end.
int MemGetc(void* user) {
    MemoryFile* m = static_cast<MemoryFile*>(user);
    if (m->position == m->failAt) {
        m->failed = true;
        return EOF;
    }
    if (m->position >= m->bytes.size())
        return EOF;
    // The cast keeps byte 0xFF at 255, where a signed char would turn it into -1, the value of
    // EOF.
    return static_cast<unsigned char>(m->bytes[m->position++]);
}
int MemUngetc(int c, void* user) {
    static_cast<MemoryFile*>(user)->position--;
    return c;
}
long MemRead(void* p, long n, void* user) {
    long i = 0;
    for (int c; i < n && (c = MemGetc(user)) != EOF; i++)
        static_cast<char*>(p)[i] = static_cast<char>(c);
    return i;
}
int MemPutc(int, void*) {
    return EOF;
}
long MemWrite(const void*, long, void*) {
    return 0;
}
int MemSeek(void* user, int offset) {
    static_cast<MemoryFile*>(user)->position += offset;
    return 0;
}
int MemEof(void* user) {
    MemoryFile* m = static_cast<MemoryFile*>(user);
    return m->position >= m->bytes.size();
}
int MemError(void* user) {
    return static_cast<MemoryFile*>(user)->failed;
}
PACKFILE_VTABLE MEMORY_VTABLE = {MemClose, MemGetc, MemUngetc, MemRead, MemPutc,
                                 MemWrite, MemSeek, MemEof,    MemError};

// Of the 6023 bytes the first line fills 0 to 7. The long line starts at 8, so its kept 4095 bytes
// end at 4102 and offset 5000 falls in the tail. At the last offset all three entries have been
// read, and still the whole table must be dropped.
TEST_F(StrtabLoad, ReadFailurePartWayGivesCode1AndFreesAll) {
    const std::string bytes = "lap=Lap\nexit=" + Repeat('e', 6000) + "\nstart=Go\n";
    // Failing inside the first line, inside the long line's skipped tail, and at the end.
    for (size_t failAt : {size_t(3), size_t(5000), bytes.size()}) {
        MemoryFile m = {bytes, 0, failAt, false};
        PACKFILE* file = pack_fopen_vtable(&MEMORY_VTABLE, &m);
        ASSERT_NE(nullptr, file);
        int blocks = strtab_test_live_blocks();
        EXPECT_EQ(nullptr, strtab_load_packfile(&ESQUEMA, file)) << "failing at " << failAt;
        EXPECT_EQ(1, strtab_error);
        EXPECT_EQ(blocks, strtab_test_live_blocks());
        // The load does not close a packfile it was handed, so the caller does, after a failure
        // too.
        pack_fclose(file);
    }
}

TEST_F(StrtabLoad, MemoryPackfileLoadsLikeAFile) {
    MemoryFile m = {"lap=Lap\n# note\nexit=Exit", 0, size_t(-1), false};
    PACKFILE* file = pack_fopen_vtable(&MEMORY_VTABLE, &m);
    ASSERT_NE(nullptr, file);
    strtab* table = strtab_load_packfile(&ESQUEMA, file);
    pack_fclose(file);
    EXPECT_EQ(4, strtab_line);
    ExpectTexts(table, {{LAP, "Lap"}, {EXIT, "Exit"}});
    strtab_unload(table);
}

// The long-line rule rests on this library behaviour: a line that fills the buffer comes
// back as NULL with the buffer full, like the end of the file but with text in it.
TEST_F(StrtabLoad, PackFgetsGivesNullForALineThatDoesNotFit) {
    MemoryFile m = {Repeat('a', 10) + "\nbb", 0, size_t(-1), false};
    PACKFILE* file = pack_fopen_vtable(&MEMORY_VTABLE, &m);
    ASSERT_NE(nullptr, file);
    char buffer[8];
    EXPECT_EQ(nullptr, pack_fgets(buffer, sizeof buffer, file));
    EXPECT_STREQ("aaaaaaa", buffer);
    EXPECT_EQ(buffer, pack_fgets(buffer, sizeof buffer, file));
    EXPECT_STREQ("aaa", buffer);
    EXPECT_EQ(buffer, pack_fgets(buffer, sizeof buffer, file));
    EXPECT_STREQ("bb", buffer);
    // At the true end the buffer is emptied, which is what sets this NULL apart from the first
    // one.
    EXPECT_EQ(nullptr, pack_fgets(buffer, sizeof buffer, file));
    EXPECT_STREQ("", buffer);
    pack_fclose(file);
}

// ---- Allocation failures ----

TEST_F(StrtabLoad, EveryAllocationFailureGivesCode11AndLeavesNothing) {
    // Record, array, and one text per entry; the repeated key replaces a text.
    std::string path = WriteFile("alloc", "lap=one\nexit=two\nlap=three\nunknown=x\n");
    int points = 0;
    // Lets 0, 1, 2 and so on allocations succeed before one fails, until a load meets no failure.
    // Record, array, "one", "two" and "three" make 5; the unknown key needs none.
    for (int successes = 0;; successes++) {
        int blocks = strtab_test_live_blocks();
        strtab_test_fail_alloc_after(successes);
        strtab* table = strtab_load(&ESQUEMA, path.c_str(), 0);
        int attempts = strtab_test_alloc_attempts();
        strtab_test_fail_alloc_after(-1);
        if (table) {
            EXPECT_EQ(0, strtab_error);
            ExpectTexts(table, {{LAP, "three"}, {EXIT, "two"}});
            strtab_unload(table);
            EXPECT_EQ(blocks, strtab_test_live_blocks());
            break;
        }
        points++;
        // The failed attempt must be the last: with 2 successes, exactly 3 attempts.
        EXPECT_EQ(successes + 1, attempts) << "the load went on after a failed allocation";
        EXPECT_EQ(11, strtab_error) << "failing allocation " << successes + 1;
        EXPECT_EQ(blocks, strtab_test_live_blocks()) << "failing allocation " << successes + 1;
        ASSERT_LT(successes, 100);
    }
    EXPECT_EQ(5, points);
}

// ---- Unloading and selecting ----

TEST_F(StrtabLoad, UnloadFreesEveryText) {
    int blocks = strtab_test_live_blocks();
    strtab* table = strtab_load(&ESQUEMA, Fixture("complete.txt").c_str(), 0);
    ASSERT_NE(nullptr, table);
    // The record, the array of slots and one block for each of the 11 texts.
    EXPECT_EQ(blocks + 2 + 11, strtab_test_live_blocks());
    EXPECT_EQ(0, strtab_unload(table));
    EXPECT_EQ(blocks, strtab_test_live_blocks());
    EXPECT_EQ(0, strtab_unload(nullptr));
}

// strtab_get reads from the selected table, so unloading that table has to drop the selection;
// otherwise the last call would read freed memory.
TEST_F(StrtabLoad, UnloadingTheCurrentTableDeselectsIt) {
    strtab* table =
        strtab_load(&ESQUEMA, WriteFile("current", "language_name=English\n").c_str(), 0);
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(0, strtab_select(table));
    EXPECT_STREQ("English", strtab_get(NAME));
    strtab_unload(table);
    EXPECT_STREQ("", strtab_get(NAME));
}

} // namespace
