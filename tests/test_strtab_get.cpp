/*
 * Loads one generated string table and checks the text strtab_get builds from it: placeholders,
 * conversion by type and format, growth of the output buffer and failed allocations. The enum,
 * claves and the lines of BuildFile describe the same keys, the enum by position and the file by
 * name, so they change together. The suite setup builds everything once, and each test then
 * selects the table again. Tests share the output buffer and the VALUE key, so those that depend
 * on either one set it up first.
 */
#include "tests/support/AllegroFixture.h"
#include "text/strtab.h"
#include "text/strtab_test.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Placeholder texts, each formatted with the two string arguments "A" and "B".
struct PatternCase {
    const char* text;
    const char* expected;
};
// Entry i becomes key FIRST_PATTERN + i, with the text "p<i>=..." in the file. A doubled percent
// sign gives one, a digit with no matching argument gives nothing, a percent sign before another
// character vanishes with it, and one at the end is dropped. So "%%%" gives "%": the first two
// pair up and the third is dropped.
const PatternCase PATTERNS[] = {
    {"plain text", "plain text"},
    {"%%", "%"},
    {"100%%", "100%"},
    {"%%0", "%0"},
    {"%0%0", "AA"},
    {"%1-%0", "B-A"},
    {"[%5]", "[]"},
    {"[%9]", "[]"},
    {"ab%", "ab"},
    {"%", ""},
    {"a%xb", "ab"},
    {"%%%", "%"},
    {"%0 - %1", "A - B"},
    {"", ""},
};
const int PATTERN_COUNT = sizeof PATTERNS / sizeof PATTERNS[0];

// Key indexes of the test key list; the pattern keys follow them.
enum {
    // These values index claves directly, so their order must match the push_back calls in
    // SetUpTestSuite.
    PLAIN,
    CREDIT,
    VALUE, // one argument whose type and format each test sets
    SKIP,
    MISSING,
    ALL,
    GROW_A,
    GROW_B,
    GROW_SLOT_A,
    GROW_SLOT_B,
    HUGE, // eight copies of its argument
    FIRST_PATTERN
};
const int KEY_COUNT = FIRST_PATTERN + PATTERN_COUNT;
// Five slots more than keys, so an index can be in range and still have no key.
const int SLOTS = KEY_COUNT + 5;

std::vector<std::string> nombres;
std::vector<strtab_key> claves;
strtab_schema esquema;
strtab* tabla = nullptr;
int tamanoInicial = 0;

// Appends the name to nombres but leaves key.name null, since the string may still move. Zero
// initialisation gives every argument the plain format.
strtab_key Key(const std::string& name, std::vector<const char*> types) {
    strtab_key key = {};
    nombres.push_back(name);
    key.arg_count = static_cast<int>(types.size());
    for (size_t i = 0; i < types.size(); i++)
        std::strcpy(key.arg_type[i], types[i]);
    return key;
}

std::string BuildFile() {
    // No line defines "missing", so that key has no text. "all" names its arguments backwards,
    // which shows that they are fetched in declared order whatever the order of the placeholders.
    std::string text = "plain=Hello\ncredit=%0 - %1\nvalue=%0\nskip=%0|%1|%2\n";
    text += "all=%9 %8 %7 %6 %5 %4 %3 %2 %1 %0\n";
    text += "grow_a=" + std::string(2996, 'a') + "\n";
    text += "grow_b=" + std::string(2997, 'b') + "\n";
    text += "grow_slot_a=" + std::string(3096, 'c') + "%0\n";
    text += "grow_slot_b=" + std::string(3096, 'd') + "%0\n";
    text += "huge=%0%0%0%0%0%0%0%0\n";
    for (int i = 0; i < PATTERN_COUNT; i++)
        text += "p" + std::to_string(i) + "=" + PATTERNS[i].text + "\n";
    return text;
}

class StrtabGet : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Setup runs again when gtest repeats the suite; building twice would append every key and
        // name a second time.
        if (tabla)
            return;
        IniciarAllegroSinPantalla();
        strtab_init();
        // Read before any test can grow the buffer, so the check does not depend on test order.
        tamanoInicial = strtab_test_output_size();

        claves.push_back(Key("plain", {}));
        claves.push_back(Key("credit", {"string", "string"}));
        claves.push_back(Key("value", {"int"}));
        claves.push_back(Key("skip", {"int", "long", "int"}));
        claves.push_back(Key("missing", {}));
        claves.push_back(Key("all", {"int", "uint", "short", "ushort", "double", "string", "int",
                                     "int", "int", "int"}));
        claves.push_back(Key("grow_a", {}));
        claves.push_back(Key("grow_b", {}));
        claves.push_back(Key("grow_slot_a", {"string"}));
        claves.push_back(Key("grow_slot_b", {"string"}));
        claves.push_back(Key("huge", {"string"}));
        for (int i = 0; i < PATTERN_COUNT; i++)
            claves.push_back(Key("p" + std::to_string(i), {"string", "string"}));
        // Names are linked only once nombres is complete: a push_back that reallocates moves the
        // strings and would leave earlier c_str() pointers dangling.
        for (size_t i = 0; i < claves.size(); i++)
            claves[i].name = nombres[i].c_str();
        // -1 prints all decimals; with 0 the 2.5 in the "all" text would come out as "2.".
        claves[ALL].arg_format[4].decimals = -1;
        // The schema points into claves, which must not grow from here on.
        esquema = {SLOTS, KEY_COUNT, claves.data()};

        std::string path = ::testing::TempDir() + "strtab_get_keys.txt";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // strtab_load opens it.
        std::ofstream(path, std::ios::binary) << BuildFile();
        tabla = strtab_load(&esquema, path.c_str(), 0);
        ASSERT_NE(nullptr, tabla) << "error " << strtab_error << " line " << strtab_line;
    }

    // Needed because one test leaves no table selected.
    void SetUp() override { strtab_select(tabla); }

    // A fresh 500-byte output buffer, whatever earlier tests grew it to.
    static void RestartBuffer() {
        // The loaded table outlives this pair of calls; only the buffer starts over.
        strtab_exit();
        strtab_init();
    }

    // Gives key VALUE a single argument of this type and format.
    static void SetValueArgument(const char* type, const strtab_format& format) {
        // Edits the key in place without reloading the table, and the next strtab_get follows it.
        // The change stays for later tests.
        std::strcpy(claves[VALUE].arg_type[0], type);
        claves[VALUE].arg_format[0] = format;
    }
};

// strtab_format fields in order: plus, thousands, width, zero_pad, decimals.
const strtab_format NONE = {0, 0, 0, 0, 0};

TEST_F(StrtabGet, OutputBufferStartsAt500Bytes) {
    EXPECT_EQ(500, tamanoInicial);
}

TEST_F(StrtabGet, PlaceholderPatterns) {
    for (int i = 0; i < PATTERN_COUNT; i++)
        EXPECT_STREQ(PATTERNS[i].expected, strtab_get(FIRST_PATTERN + i, "A", "B"))
            << "text \"" << PATTERNS[i].text << "\"";
}

TEST_F(StrtabGet, CreditLineWithTwoStrings) {
    EXPECT_STREQ("English - The Vuelta team", strtab_get(CREDIT, "English", "The Vuelta team"));
}

TEST_F(StrtabGet, EmptyTextWithoutTableOrText) {
    EXPECT_STREQ("Hello", strtab_get(PLAIN));
    EXPECT_STREQ("", strtab_get(MISSING));
    EXPECT_STREQ("", strtab_get(KEY_COUNT)); // a slot beyond the key list
    EXPECT_STREQ("", strtab_get(-1));
    EXPECT_STREQ("", strtab_get(SLOTS));
    strtab_select(nullptr);
    EXPECT_STREQ("", strtab_get(PLAIN));
}

// Both calls return the same address, so a caller that needs a text for longer must copy it.
TEST_F(StrtabGet, ResultIsOverwrittenByTheNextCall) {
    const char* first = strtab_get(PLAIN);
    const char* second = strtab_get(CREDIT, "x", "y");
    EXPECT_EQ(first, second);
    EXPECT_STREQ("x - y", first);
}

TEST_F(StrtabGet, UnknownTypeReadsNoArgument) {
    // "int", "long", "int": the second int is read from the second argument.
    EXPECT_STREQ("1||2", strtab_get(SKIP, 1, 2));
}

TEST_F(StrtabGet, TenArgumentsOfEveryType) {
    EXPECT_STREQ("9 8 7 6 text 2.5 65535 -1 4000000000 -5",
                 strtab_get(ALL, -5, 4000000000u, 65535, -1, 2.5, "text", 6, 7, 8, 9));
}

struct IntCase {
    const char* type; // "int", "short" or "ushort": all read an int
    int value;
    strtab_format format;
    const char* expected;
};

TEST_F(StrtabGet, IntegerConversions) {
    // Short types keep the low 16 bits: 65536 + 42 gives 42, and 32768 as "short" gives -32768.
    // Width is a minimum that counts sign and commas, and a negative one has no effect. Padding
    // zeros go after the sign and are not grouped: -4096 at width 8 is "-", "00" and "4,096".
    const IntCase cases[] = {
        {"int", 0, NONE, "0"},
        {"int", 42, {0, 0, 5, 0, 0}, "   42"},
        {"int", 42, {1, 0, 0, 0, 0}, "+42"},
        {"int", 42, {1, 0, 5, 1, 0}, "+0042"},
        {"int", -42, {0, 0, 5, 0, 0}, "  -42"},
        {"int", -42, {0, 0, 2, 1, 0}, "-42"},
        {"int", 42, {0, 0, -5, 1, 0}, "42"},
        {"int", -4096, {0, 1, 0, 0, 0}, "-4,096"},
        {"int", -4096, {0, 1, 8, 1, 0}, "-004,096"},
        {"int", 123456, {0, 1, 0, 0, 0}, "123,456"},
        {"int", 1234567, {0, 1, 12, 0, 0}, "   1,234,567"},
        {"int", 1000, {0, 2, 0, 0, 0}, "1,000"},
        {"int", INT_MIN, NONE, "-2147483648"},
        {"int", INT_MIN, {0, 1, 0, 0, 0}, "-2,147,483,648"},
        {"int", INT_MAX, {1, 0, 0, 0, 0}, "+2147483647"},
        {"short", 65536 + 42, NONE, "42"},
        {"short", 32768, NONE, "-32768"},
        {"short", 65535, NONE, "-1"},
        {"short", -1, {1, 0, 0, 0, 0}, "-1"},
        {"ushort", -1, {1, 0, 0, 0, 0}, "65535"},
        {"ushort", 32768, NONE, "32768"},
        {"ushort", 65536 + 42, {0, 0, 4, 1, 0}, "0042"},
    };
    for (const IntCase& c : cases) {
        SetValueArgument(c.type, c.format);
        EXPECT_STREQ(c.expected, strtab_get(VALUE, c.value)) << c.type << " " << c.value;
    }
}

TEST_F(StrtabGet, UnsignedConversions) {
    // The plus flag has no effect on unsigned values.
    const struct {
        unsigned int value;
        strtab_format format;
        const char* expected;
    } cases[] = {
        {42u, {1, 0, 0, 0, 0}, "42"},
        {UINT_MAX, {0, 1, 0, 0, 0}, "4,294,967,295"},
        {7u, {0, 0, 3, 1, 0}, "007"},
        {0u, {1, 1, 2, 0, 0}, " 0"},
    };
    for (const auto& c : cases) {
        SetValueArgument("uint", c.format);
        EXPECT_STREQ(c.expected, strtab_get(VALUE, c.value)) << c.value;
    }
}

// Each result is 127 characters long: for INT_MIN the sign, 113 zeros and the 13 characters of
// "2,147,483,648".
TEST_F(StrtabGet, WidestPaddingFitsTheArgumentText) {
    SetValueArgument("int", {0, 0, 127, 0, 0});
    EXPECT_EQ(std::string(125, ' ') + "42", strtab_get(VALUE, 42));
    char out[STRTAB_ARG_SIZE];
    const strtab_format zeros = {1, 1, 127, 1, 0};
    strtab_format_int(out, INT_MIN, &zeros);
    EXPECT_EQ("-" + std::string(113, '0') + "2,147,483,648", out);
    strtab_format_uint(out, 5u, &zeros);
    EXPECT_EQ(std::string(126, '0') + "5", out);
}

struct DoubleCase {
    double value;
    strtab_format format;
    std::string expected;
};

std::string Printed(double whole) {
    // Room for DBL_MAX, which has 309 digits before the point.
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", whole);
    return text;
}

TEST_F(StrtabGet, RealConversions) {
    // Decimals are cut, not rounded (0.999 with 2 gives "0.99"), and no zeros are added. The point
    // appears if there is a fraction or decimals is not 0: 2.5 with 0 gives "2.". Width covers
    // only sign and integer part: 1234.5 at width 7 with plus gives "  +1234" and then ".5".
    // Infinity is padded with spaces even under zero_pad, and NaN never shows a sign.
    const DoubleCase cases[] = {
        {3.25, {0, 0, 0, 0, 1}, "3.2"},
        {2.0, {0, 0, 0, 0, 0}, "2"},
        {2.5, {0, 0, 0, 0, 0}, "2."},
        {2.0, {0, 0, 0, 0, 2}, "2."},
        {-0.5, {0, 0, 0, 0, 1}, "-0.5"},
        {-0.0, NONE, "0"},
        {0.375, {0, 0, 0, 0, -1}, "0.375"},
        {0.999, {0, 0, 0, 0, 2}, "0.99"},
        {1234.5, {0, 1, 8, 1, 1}, "0001,234.5"},
        {1234.5, {1, 0, 7, 0, 3}, "  +1234.5"},
        {-7.75, {0, 0, 4, 1, -1}, "-007.75"},
        // Integer parts beyond an int.
        {3e9 + 0.5, {0, 0, 0, 0, -1}, "3000000000.5"},
        {3e9 + 0.5, {0, 1, 0, 0, -1}, "3,000,000,000.5"},
        {-3e9, NONE, "-3000000000"},
        {2147483648.0, NONE, "2147483648"},
        {-2147483649.0, NONE, "-2147483649"},
        {1e19, NONE, "10000000000000000000"},
        {18446744073709551616.0, NONE, "18446744073709551616"},
        {1e300, NONE, Printed(1e300)},
        {-DBL_MAX, NONE, "-" + Printed(DBL_MAX)},
        {ldexp(1.0, 70), {0, 1, 0, 0, 2}, "1,180,591,620,717,411,303,424."},
        // Values without digits.
        {INFINITY, NONE, "inf"},
        {-INFINITY, NONE, "-inf"},
        {INFINITY, {1, 0, 0, 0, 3}, "+inf"},
        {INFINITY, {0, 0, 6, 1, 0}, "   inf"},
        {NAN, {1, 0, 4, 0, 2}, " nan"},
        {-NAN, {1, 0, 0, 0, 0}, "nan"},
    };
    for (const DoubleCase& c : cases) {
        SetValueArgument("double", c.format);
        EXPECT_EQ(c.expected, strtab_get(VALUE, c.value)) << c.value;
    }
}

TEST_F(StrtabGet, ExtremeDoublesFitTheArgumentText) {
    SetValueArgument("double", {0, 0, 0, 0, -1});
    // The smallest denormal: 323 zeros after the point, then its digits.
    std::string text = strtab_get(VALUE, 4.9406564584124654e-324);
    // Compares only the first 12 significant digits.
    EXPECT_EQ("0." + std::string(323, '0') + "494065645841", text.substr(0, 2 + 323 + 12));
    EXPECT_LT(text.size(), size_t(STRTAB_ARG_SIZE));
    EXPECT_EQ(Printed(DBL_MAX), strtab_get(VALUE, DBL_MAX));
    SetValueArgument("double", {1, 1, 127, 1, -1});
    // Sign, 309 digits and 102 commas, one per full group of three after the first; the width of
    // 127 is already exceeded.
    EXPECT_EQ(size_t(1 + 309 + 102), std::strlen(strtab_get(VALUE, -DBL_MAX)));
}

TEST_F(StrtabGet, LongAndNullStrings) {
    SetValueArgument("string", NONE);
    std::string longText(2000, 's');
    // Longer strings are cut to leave room for the terminator.
    EXPECT_EQ(std::string(STRTAB_ARG_SIZE - 1, 's'), strtab_get(VALUE, longText.c_str()));
    EXPECT_STREQ("", strtab_get(VALUE, static_cast<const char*>(nullptr)));
}

TEST_F(StrtabGet, OutputBufferGrowsInStepsOf100AndNeverShrinks) {
    RestartBuffer();
    ASSERT_EQ(500, strtab_test_output_size());
    // A character needs the text so far, its terminator and 4 bytes.
    EXPECT_EQ(2996u, std::strlen(strtab_get(GROW_A)));
    EXPECT_EQ(3000, strtab_test_output_size());
    // The last character needs 2996 + 1 + 4 = 3001 bytes, one more than the 3000 that sufficed for
    // GROW_A.
    EXPECT_EQ(2997u, std::strlen(strtab_get(GROW_B)));
    EXPECT_EQ(3100, strtab_test_output_size());
    EXPECT_STREQ("Hello", strtab_get(PLAIN));
    EXPECT_EQ(3100, strtab_test_output_size());
    // An argument needs only the text so far and its own bytes.
    EXPECT_EQ(std::string(3096, 'c') + "xyz", strtab_get(GROW_SLOT_A, "xyz"));
    EXPECT_EQ(3100, strtab_test_output_size());
    // 3096 characters, "wxyz" and the terminator take 3101 bytes; "xyz" filled exactly 3100.
    EXPECT_EQ(std::string(3096, 'd') + "wxyz", strtab_get(GROW_SLOT_B, "wxyz"));
    EXPECT_EQ(3200, strtab_test_output_size());
}

TEST_F(StrtabGet, FailedGrowthCutsTheTextSafely) {
    RestartBuffer();
    int size = strtab_test_output_size();
    int blocks = strtab_test_live_blocks();
    std::string piece(STRTAB_ARG_SIZE - 1, 'w');
    // Makes sure the text cannot fit without growth, otherwise the failure would never be
    // triggered.
    ASSERT_GT(8 * piece.size(), size_t(size));
    strtab_test_fail_alloc_after(0);
    // Copied at once, because the last check calls strtab_get again and overwrites the buffer.
    std::string got = strtab_get(HUGE, piece.c_str());
    strtab_test_fail_alloc_after(-1);
    EXPECT_EQ(size, strtab_test_output_size());
    EXPECT_EQ(blocks, strtab_test_live_blocks());
    EXPECT_LT(got.size(), size_t(size));
    // An argument goes in whole or not at all.
    EXPECT_EQ(0u, got.size() % piece.size()) << "cut inside an argument";
    EXPECT_EQ(std::string(got.size(), 'w'), got);
    // Once memory is back the whole text comes out.
    EXPECT_EQ(8 * piece.size(), std::strlen(strtab_get(HUGE, piece.c_str())));
}

TEST_F(StrtabGet, WorksWhenTheBufferCouldNotBeCreated) {
    int blocks = strtab_test_live_blocks();
    strtab_exit();
    // The output buffer is one block, and the table's blocks stay allocated.
    EXPECT_EQ(blocks - 1, strtab_test_live_blocks());
    strtab_test_fail_alloc_after(0);
    strtab_init(); // cannot create the buffer
    EXPECT_EQ(0, strtab_test_output_size());
    EXPECT_STREQ("", strtab_get(PLAIN));
    strtab_test_fail_alloc_after(-1);
    EXPECT_STREQ("Hello", strtab_get(PLAIN));
    // With no buffer at first, strtab_get creates it itself, in one step of 100 from zero.
    EXPECT_EQ(100, strtab_test_output_size());
    EXPECT_EQ(blocks, strtab_test_live_blocks());
}

} // namespace
