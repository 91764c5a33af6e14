// sources: text/strtab.cpp frontend/Idioma.cpp
// options: -max_len=20000
//
// Loads the input as a string table file against a key list shaped like the game's
// translation keys, formats every key of the result, and checks that a load either
// gives a complete table or NULL with its code, leaving no memory behind. Each input
// is loaded a second time with one allocation failing, chosen by the input's length.

#include "frontend/Idioma.h"
#include "fuzz/MemoryPackfile.h"
#include "text/strtab.h"
#include "text/strtab_test.h"

#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

const strtab_schema& ESQUEMA = clavesTraduccion; // the game's translation key list

void Check(bool condition, const char* what) {
    if (!condition) {
        fprintf(stderr, "check failed: %s\n", what);
        abort();
    }
}

strtab* Load(const uint8_t* data, size_t size) {
    MemoryPackfile memory;
    PACKFILE* file = memory.Open(data, size);
    Check(file != nullptr, "memory packfile opens");
    strtab* table = strtab_load_packfile(&ESQUEMA, file);
    pack_fclose(file);
    return table;
}

void CheckTable(const strtab* table) {
    Check(strtab_error == 0, "a table comes with code 0");
    Check(strtab_line >= 1, "the end of the file is a counted read");
    for (int i = 0; i < ESQUEMA.size; i++) {
        if (i >= ESQUEMA.key_count)
            Check(table->texts[i] == nullptr, "slots beyond the key list stay NULL");
        else if (table->texts[i])
            Check(strlen(table->texts[i]) < 4096, "a text fits the line buffer");
    }
}

void FormatAll(strtab* table) {
    strtab_select(table);
    for (int key = -1; key <= ESQUEMA.size; key++) {
        const char* text = strtab_get(key, "Name", "Author");
        Check(strlen(text) < size_t(strtab_test_output_size()), "output is terminated");
    }
    strtab_select(nullptr);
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
    int blocks = strtab_test_live_blocks();

    strtab* table = Load(data, size);
    if (table) {
        CheckTable(table);
        FormatAll(table);
        strtab_unload(table);
    } else {
        Check(strtab_error == 12, "only a bad line can reject a file in memory");
        Check(strtab_line >= 1, "the bad line has a number");
    }
    Check(strtab_test_live_blocks() == blocks, "the load leaves nothing behind");

    strtab_test_fail_alloc_after(int(size % 8));
    table = Load(data, size);
    strtab_test_fail_alloc_after(-1);
    if (table) {
        CheckTable(table);
        strtab_unload(table);
    } else {
        Check(strtab_error == 11 || strtab_error == 12, "a failed allocation gives code 11");
    }
    Check(strtab_test_live_blocks() == blocks, "a failed allocation leaves nothing behind");
    return 0;
}
