// options: -max_len=8192
//
// Builds a random key list (names, argument counts, type names, formats), a file
// giving texts to its keys, and formats every key with arguments of the types the
// key asks for, drawn from the input. Arguments after the fourth that the formatter
// reads are passed as non-negative ints, so only the first four of a key's known
// types may be "double" or "string" (later ones are made "int"): every call then
// passes exactly what the key reads, with no combinatorial call table.

#include "fuzz/MemoryPackfile.h"
#include "text/strtab.h"
#include "text/strtab_test.h"

#include <allegro.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum Kind { INT, UINT, DOUBLE, STRING, NOTHING };
const int FREE_ARGS = 4; // arguments of any kind at the head of a call
const int TAIL_ARGS = 10;
const char* const TYPE_NAMES[] = {"int", "uint", "short", "ushort", "double", "string", "long", ""};

void Check(bool condition, const char* what) {
    if (!condition) {
        fprintf(stderr, "check failed: %s\n", what);
        abort();
    }
}

// How the formatter reads an argument of this type name.
Kind KindOf(const char* type) {
    auto is = [type](const char* name) { return strncmp(type, name, 50) == 0; };
    if (is("int") || is("short") || is("ushort"))
        return INT;
    if (is("uint"))
        return UINT;
    if (is("double"))
        return DOUBLE;
    if (is("string"))
        return STRING;
    return NOTHING;
}

struct Arg {
    Kind kind;
    int i;
    unsigned u;
    double d;
    const char* s;
};

// strtab_get with the head arguments, then TAIL_ARGS ints (extra ones are ignored).
template <typename... A>
const char* Call(int key, const Arg* head, int count, const int* tail, A... passed) {
    if constexpr (sizeof...(A) >= FREE_ARGS) {
        return strtab_get(key, passed..., tail[0], tail[1], tail[2], tail[3], tail[4], tail[5],
                          tail[6], tail[7], tail[8], tail[9]);
    } else {
        if (count == 0)
            return strtab_get(key, passed..., tail[0], tail[1], tail[2], tail[3], tail[4], tail[5],
                              tail[6], tail[7], tail[8], tail[9]);
        switch (head->kind) {
        case INT:
            return Call(key, head + 1, count - 1, tail, passed..., head->i);
        case UINT:
            return Call(key, head + 1, count - 1, tail, passed..., head->u);
        case DOUBLE:
            return Call(key, head + 1, count - 1, tail, passed..., head->d);
        default:
            return Call(key, head + 1, count - 1, tail, passed..., head->s);
        }
    }
}

void RandomType(FuzzedDataProvider& in, char* type) {
    int choice = in.ConsumeIntegralInRange(0, 8);
    if (choice < 8) {
        strcpy(type, TYPE_NAMES[choice]);
        return;
    }
    // Raw bytes, possibly without a terminator inside the 50.
    std::vector<uint8_t> raw = in.ConsumeBytes<uint8_t>(50);
    memset(type, 'x', 50);
    if (!raw.empty())
        memcpy(type, raw.data(), raw.size());
}

strtab_key RandomKey(FuzzedDataProvider& in, std::vector<std::string>& names) {
    strtab_key key = {};
    names.push_back("k" + std::to_string(in.ConsumeIntegralInRange(0, 11)));
    key.arg_count = in.ConsumeIntegralInRange(-1, 11);
    int known = 0;
    for (int i = 0; i < 10; i++) {
        RandomType(in, key.arg_type[i]);
        Kind kind = KindOf(key.arg_type[i]);
        if (kind == NOTHING)
            continue;
        if (known >= FREE_ARGS && (kind == DOUBLE || kind == STRING))
            strcpy(key.arg_type[i], "int");
        known++;
    }
    for (int i = 0; i < 10; i++) {
        strtab_format& f = key.arg_format[i];
        f.plus = in.ConsumeIntegral<char>();
        f.thousands = in.ConsumeIntegral<char>();
        f.width = in.ConsumeIntegral<signed char>();
        f.zero_pad = in.ConsumeIntegral<char>();
        f.decimals = in.ConsumeIntegral<signed char>();
    }
    return key;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    set_uformat(U_ASCII);
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        abort();
    strtab_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    int blocks = strtab_test_live_blocks();

    int keyCount = in.ConsumeIntegralInRange(1, 12);
    std::vector<std::string> names;
    std::vector<strtab_key> keys;
    for (int j = 0; j < keyCount; j++)
        keys.push_back(RandomKey(in, names));
    for (int j = 0; j < keyCount; j++)
        keys[j].name = names[j].c_str();
    strtab_schema schema = {keyCount + in.ConsumeIntegralInRange(0, 3), keyCount, keys.data()};

    std::string file;
    for (int j = 0; j < keyCount; j++) {
        std::string value = in.ConsumeRandomLengthString(600);
        for (char& c : value)
            if (c == '\n' || c == '\r')
                c = ' '; // keep one line per key
        file += names[j] + "=" + value + "\n";
    }
    MemoryPackfile memory;
    PACKFILE* packfile =
        memory.Open(reinterpret_cast<const unsigned char*>(file.data()), file.size());
    strtab* table = strtab_load_packfile(&schema, packfile);
    pack_fclose(packfile);
    Check(table != nullptr, "entries of one line each load");

    std::vector<std::string> strings;
    strings.reserve(FREE_ARGS * keyCount);
    strtab_select(table);
    for (int key = -1; key <= schema.size; key++) {
        Arg head[FREE_ARGS];
        int count = 0;
        const strtab_key* definition = key >= 0 && key < keyCount ? &keys[key] : nullptr;
        int args = definition ? definition->arg_count : 0;
        for (int i = 0; i < args && i < 10 && count < FREE_ARGS; i++) {
            Arg& a = head[count];
            a.kind = KindOf(definition->arg_type[i]);
            if (a.kind == NOTHING)
                continue;
            a.i = in.ConsumeIntegral<int>();
            a.u = in.ConsumeIntegral<unsigned>();
            uint64_t bits = in.ConsumeIntegral<uint64_t>();
            memcpy(&a.d, &bits, sizeof a.d);
            strings.push_back(in.ConsumeRandomLengthString(1500));
            a.s = strings.back().c_str();
            count++;
        }
        int tail[TAIL_ARGS];
        for (int& t : tail)
            t = in.ConsumeIntegralInRange(0, INT32_MAX);

        const char* text = Call(key, head, count, tail);
        Check(strlen(text) < size_t(strtab_test_output_size()), "output is terminated");
    }
    strtab_select(nullptr);
    strtab_unload(table);
    Check(strtab_test_live_blocks() == blocks, "no memory left behind");
    return 0;
}
