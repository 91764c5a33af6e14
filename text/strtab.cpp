#include "text/strtab.h"
#include "text/strtab_test.h"

#include <allegro.h>
#include <math.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

int strtab_error = 0;
int strtab_line = 0;

static const int LINE_SIZE = 4096;        /* bytes of the line buffer, terminator included */
static const size_t OUTPUT_INITIAL = 500; /* bytes of the output buffer at start */
static const size_t OUTPUT_STEP = 100;    /* bytes the output buffer grows by */
static const int MAX_ARGS = 10;
static const int TYPE_NAME_SIZE = 50;

enum { LOAD_OK = 0, LOAD_NO_FILE = 1, LOAD_NO_MEMORY = 11, LOAD_BAD_LINE = 12 };

static strtab* current_table = NULL;
static char* output = NULL;
static size_t output_size = 0;
static char arg_text[MAX_ARGS][STRTAB_ARG_SIZE];
static int percent_code = '%';
static int digit_code[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
static int exit_registered = 0;

/* ---- Heap access, with the test seam for allocation failures ---- */

static int allocations_left = -1; /* negative: allocations never fail */
static int allocation_attempts = 0;
static int live_blocks = 0;

static int allocation_allowed(void) {
    allocation_attempts++;
    if (allocations_left < 0)
        return 1;
    if (allocations_left == 0)
        return 0;
    allocations_left--;
    return 1;
}

static void* module_malloc(size_t bytes) {
    if (!allocation_allowed())
        return NULL;
    void* block = malloc(bytes ? bytes : 1);
    if (block)
        live_blocks++;
    return block;
}

static void* module_realloc(void* old, size_t bytes) {
    if (!allocation_allowed())
        return NULL;
    void* block = realloc(old, bytes);
    if (block && !old)
        live_blocks++;
    return block;
}

static void module_free(void* block) {
    if (block) {
        live_blocks--;
        free(block);
    }
}

/* Code of the single character of an ASCII text in the current text format. */
static int code_of(const char* ascii) {
    char converted[16];
    do_uconvert(ascii, U_ASCII, converted, U_CURRENT, sizeof converted);
    return ugetc(converted);
}

/* ---- Life cycle ---- */

void strtab_init(void) {
    percent_code = code_of("%");
    for (int d = 0; d < 10; d++) {
        char digit[2] = {(char)('0' + d), 0};
        digit_code[d] = code_of(digit);
    }
    if (!output) {
        output = (char*)module_malloc(OUTPUT_INITIAL);
        output_size = output ? OUTPUT_INITIAL : 0;
    }
    if (!exit_registered) {
        atexit(strtab_exit);
        exit_registered = 1;
    }
}

void strtab_exit(void) {
    module_free(output);
    output = NULL;
    output_size = 0;
}

/* ---- Reading files ---- */

enum { PIECE_LINE, PIECE_CUT, PIECE_END, PIECE_ERROR };

/* One pack_fgets call. pack_fgets returns NULL both at the end of the file and
   when a line fills the buffer; only the latter leaves text in it (or, for a
   line starting with a NUL byte, leaves more bytes in the file). */
static int read_piece(PACKFILE* file, char* buffer, int size) {
    *allegro_errno = 0;
    if (pack_fgets(buffer, size, file))
        return pack_ferror(file) ? PIECE_ERROR : PIECE_LINE;
    if (*allegro_errno || pack_ferror(file))
        return PIECE_ERROR;
    if (ugetc(buffer) != 0)
        return PIECE_CUT;
    /* The byte taken here belongs to the rest of a cut line, which is skipped. */
    if (pack_getc(file) != EOF)
        return PIECE_CUT;
    return (*allegro_errno || pack_ferror(file)) ? PIECE_ERROR : PIECE_END;
}

/* Reads one line into `line` (LINE_SIZE bytes); a longer line keeps its head
   and the rest of it is read and dropped, so it never starts a new line. */
static int read_line(PACKFILE* file, char* line) {
    int got = read_piece(file, line, LINE_SIZE);
    if (got != PIECE_CUT)
        return got;
    char rest[256];
    for (;;) {
        int more = read_piece(file, rest, sizeof rest);
        if (more == PIECE_ERROR)
            return PIECE_ERROR;
        if (more != PIECE_CUT)
            return PIECE_LINE;
    }
}

static int slot_count(const strtab_schema* schema) {
    return schema->size > 0 ? schema->size : 0;
}

/* Index of the first key whose name equals the text from `key` up to `end`, or -1. */
static int find_key(const strtab_schema* schema, const char* key, const char* end) {
    int defined = schema->key_count < schema->size ? schema->key_count : schema->size;
    if (!schema->keys)
        return -1;
    for (int j = 0; j < defined; j++) {
        const char* name = schema->keys[j].name;
        if (!name)
            continue;
        const char* p = key;
        int i = 0;
        int same = 1;
        while (p < end) {
            if (!name[i] || ugetxc(&p) != (unsigned char)name[i]) {
                same = 0;
                break;
            }
            i++;
        }
        if (same && !name[i])
            return j;
    }
    return -1;
}

/* Position of the first character `code` in `text`, or NULL. */
static const char* find_char(const char* text, int code) {
    const char* p = text;
    for (;;) {
        const char* here = p;
        int c = ugetxc(&p);
        if (c == 0)
            return NULL;
        if (c == code)
            return here;
    }
}

static void free_table(strtab* table) {
    if (table->texts) {
        for (int i = 0; i < slot_count(table->schema); i++)
            module_free(table->texts[i]);
        module_free(table->texts);
    }
    module_free(table);
}

static strtab* reject(strtab* table, int code) {
    free_table(table);
    strtab_error = code;
    return NULL;
}

static strtab* new_table(const strtab_schema* schema) {
    strtab* table = (strtab*)module_malloc(sizeof *table);
    if (!table)
        return NULL;
    table->schema = schema;
    int slots = slot_count(schema);
    table->texts = (char**)module_malloc(sizeof(char*) * (slots > 0 ? slots : 1));
    if (!table->texts) {
        module_free(table);
        return NULL;
    }
    for (int i = 0; i < slots; i++)
        table->texts[i] = NULL;
    return table;
}

/* Stores a copy of `value` as the text of key `j`; 0 when memory runs out. */
static int store_text(strtab* table, int j, const char* value) {
    size_t bytes = ustrsizez(value);
    char* copy = (char*)module_malloc(bytes);
    if (!copy)
        return 0;
    memcpy(copy, value, bytes);
    module_free(table->texts[j]);
    table->texts[j] = copy;
    return 1;
}

strtab* strtab_load_packfile(const strtab_schema* schema, PACKFILE* file) {
    int separator = code_of("=");
    int comment = code_of("#");
    strtab_error = LOAD_OK;
    strtab_line = 0;

    strtab* table = new_table(schema);
    if (!table) {
        strtab_error = LOAD_NO_MEMORY;
        return NULL;
    }
    char line[LINE_SIZE];
    for (;;) {
        int got = read_line(file, line);
        strtab_line++;
        if (got == PIECE_END)
            return table;
        if (got == PIECE_ERROR)
            return reject(table, LOAD_NO_FILE);
        int first = ugetc(line);
        if (first == 0 || first == comment)
            continue;
        const char* at = find_char(line, separator);
        if (!at)
            return reject(table, LOAD_BAD_LINE);
        int j = find_key(schema, line, at);
        if (j < 0)
            continue;
        const char* value = at;
        ugetxc(&value);
        if (!store_text(table, j, value))
            return reject(table, LOAD_NO_MEMORY);
    }
}

strtab* strtab_load(const strtab_schema* schema, const char* filename, int packed) {
    strtab_error = LOAD_OK;
    strtab_line = 0;
    PACKFILE* file = filename ? pack_fopen(filename, packed ? "rp" : "r") : NULL;
    if (!file) {
        strtab_error = LOAD_NO_FILE;
        return NULL;
    }
    strtab* table = strtab_load_packfile(schema, file);
    pack_fclose(file);
    return table;
}

int strtab_unload(strtab* table) {
    if (!table)
        return 0;
    /* A dangling current table would be read by the next strtab_get. */
    if (table == current_table)
        current_table = NULL;
    free_table(table);
    return 0;
}

int strtab_select(strtab* table) {
    current_table = table;
    return 0;
}

/* ---- Number conversion ---- */

/* Builds an ASCII text of bounded length; characters past `room` are dropped. */
typedef struct ascii_text {
    char chars[STRTAB_ARG_SIZE];
    int length;
    int room;
} ascii_text;

static void text_start(ascii_text* text) {
    text->length = 0;
    text->room = STRTAB_ARG_SIZE - 1;
}

static void put(ascii_text* text, char c) {
    if (text->length < text->room)
        text->chars[text->length++] = c;
}

static void put_repeated(ascii_text* text, char c, int count) {
    for (int i = 0; i < count; i++)
        put(text, c);
}

/* Converts the finished ASCII text into `out` in the current text format. */
static void text_finish(ascii_text* text, char* out) {
    text->chars[text->length] = 0;
    do_uconvert(text->chars, U_ASCII, out, U_CURRENT, STRTAB_ARG_SIZE);
}

static void put_sign_and_padding(ascii_text* text, int negative, int sign, int length,
                                 const strtab_format* format, int zeros_allowed) {
    int pad = format->width > length ? format->width - length : 0;
    int zeros = zeros_allowed && format->zero_pad;
    if (!zeros)
        put_repeated(text, ' ', pad);
    if (sign)
        put(text, negative ? '-' : '+');
    if (zeros)
        put_repeated(text, '0', pad);
}

/* Sign, padding and `count` digits (most significant first) with separators. */
static void put_number(ascii_text* text, const char* digits, int count, int negative, int is_signed,
                       const strtab_format* format) {
    int sign = is_signed && (negative || format->plus);
    int grouped = format->thousands != 0;
    int length = count + sign + (grouped ? (count - 1) / 3 : 0);
    put_sign_and_padding(text, negative, sign, length, format, 1);
    for (int i = 0; i < count; i++) {
        int position = count - 1 - i;
        if (grouped && i > 0 && (position + 1) % 3 == 0)
            put(text, ',');
        put(text, digits[i]);
    }
}

/* Decimal digits of `value`, most significant first; returns their count. */
static int digits_of(uint64_t value, char* digits) {
    char reversed[20];
    int count = 0;
    do {
        reversed[count++] = (char)('0' + value % 10);
        value /= 10;
    } while (value);
    for (int i = 0; i < count; i++)
        digits[i] = reversed[count - 1 - i];
    return count;
}

/* Exact decimal digits of a non-negative whole double (up to 309 of them). */
static int whole_digits(double whole, char* digits) {
    const double TWO_TO_64 = 18446744073709551616.0;
    const uint32_t LIMB = 1000000000; /* base of the limbs: nine decimal digits */
    if (whole < TWO_TO_64)
        return digits_of((uint64_t)whole, digits);

    int exponent;
    uint64_t mantissa = (uint64_t)ldexp(frexp(whole, &exponent), 53);
    int shift = exponent - 53;
    uint32_t limbs[40]; /* least significant first */
    int used = 0;
    for (; mantissa; mantissa /= LIMB)
        limbs[used++] = (uint32_t)(mantissa % LIMB);
    while (shift > 0) {
        int step = shift > 29 ? 29 : shift;
        uint64_t carry = 0;
        for (int i = 0; i < used; i++) {
            uint64_t v = ((uint64_t)limbs[i] << step) + carry;
            limbs[i] = (uint32_t)(v % LIMB);
            carry = v / LIMB;
        }
        for (; carry; carry /= LIMB)
            limbs[used++] = (uint32_t)(carry % LIMB);
        shift -= step;
    }
    int count = digits_of(limbs[used - 1], digits);
    for (int i = used - 2; i >= 0; i--) {
        uint32_t limb = limbs[i];
        for (int k = 8; k >= 0; k--) {
            digits[count + k] = (char)('0' + limb % 10);
            limb /= 10;
        }
        count += 9;
    }
    return count;
}

void strtab_format_int(char* out, int value, const strtab_format* format) {
    char digits[20];
    unsigned int magnitude = value < 0 ? 0u - (unsigned int)value : (unsigned int)value;
    int count = digits_of(magnitude, digits);
    ascii_text text;
    text_start(&text);
    put_number(&text, digits, count, value < 0, 1, format);
    text_finish(&text, out);
}

void strtab_format_uint(char* out, unsigned int value, const strtab_format* format) {
    char digits[20];
    int count = digits_of(value, digits);
    ascii_text text;
    text_start(&text);
    put_number(&text, digits, count, 0, 0, format);
    text_finish(&text, out);
}

/* "inf" or "nan", padded with spaces only. */
static void put_word(ascii_text* text, const char* word, int negative, int is_signed,
                     const strtab_format* format) {
    int sign = is_signed && (negative || format->plus);
    int length = (int)strlen(word) + sign;
    put_sign_and_padding(text, negative, sign, length, format, 0);
    for (const char* c = word; *c; c++)
        put(text, *c);
}

static void format_double(char* out, double value, const strtab_format* format) {
    ascii_text text;
    text_start(&text);
    if (isnan(value)) {
        put_word(&text, "nan", 0, 0, format);
    } else if (isinf(value)) {
        put_word(&text, "inf", value < 0, 1, format);
    } else {
        double whole = trunc(fabs(value));
        char digits[320];
        int count = whole_digits(whole, digits);
        put_number(&text, digits, count, value < 0, 1, format);
        double fraction = fabs(value) - whole;
        if (fraction > 0 || format->decimals > 0)
            put(&text, '.');
        /* Digits are cut, never rounded; the loop ends since each step clears a low bit. */
        for (int written = 0; fraction > 0 && text.length < text.room; written++) {
            if (format->decimals >= 0 && written >= format->decimals)
                break;
            fraction *= 10;
            int digit = (int)fraction;
            if (digit > 9)
                digit = 9;
            put(&text, (char)('0' + digit));
            fraction -= digit;
        }
    }
    text_finish(&text, out);
}

/* ---- Formatter ---- */

static int output_reserve(size_t needed) {
    if (output_size >= needed)
        return 1;
    size_t steps = (needed - output_size + OUTPUT_STEP - 1) / OUTPUT_STEP;
    size_t size = output_size + steps * OUTPUT_STEP;
    char* grown = (char*)module_realloc(output, size);
    if (!grown)
        return 0;
    output = grown;
    output_size = size;
    return 1;
}

static int append_char(size_t* used, int c) {
    size_t terminator = ucwidth(0);
    size_t needed = *used + terminator + 4;
    /* Wide characters of multi-byte formats may need more than the usual margin. */
    if (*used + ucwidth(c) + terminator > needed)
        needed = *used + ucwidth(c) + terminator;
    if (!output_reserve(needed))
        return 0;
    *used += usetc(output + *used, c);
    usetc(output + *used, 0);
    return 1;
}

static int append_text(size_t* used, const char* text) {
    size_t bytes = ustrsizez(text);
    if (!output_reserve(*used + bytes))
        return 0;
    memcpy(output + *used, text, bytes);
    *used += bytes - ucwidth(0);
    return 1;
}

static int type_is(const char* type, const char* name) {
    return strncmp(type, name, TYPE_NAME_SIZE) == 0;
}

/* Reads the argument of type `type` (none for an unknown type) and writes its text. */
static void convert_arg(char* out, const char* type, const strtab_format* format, va_list* args) {
    if (type_is(type, "int")) {
        strtab_format_int(out, va_arg(*args, int), format);
    } else if (type_is(type, "uint")) {
        strtab_format_uint(out, va_arg(*args, unsigned int), format);
    } else if (type_is(type, "short")) {
        int low = va_arg(*args, int) & 0xFFFF;
        strtab_format_int(out, low >= 0x8000 ? low - 0x10000 : low, format);
    } else if (type_is(type, "ushort")) {
        strtab_format_uint(out, (unsigned int)(va_arg(*args, int) & 0xFFFF), format);
    } else if (type_is(type, "double")) {
        format_double(out, va_arg(*args, double), format);
    } else if (type_is(type, "string")) {
        const char* s = va_arg(*args, const char*);
        if (s)
            ustrzcpy(out, STRTAB_ARG_SIZE, s);
        else
            usetc(out, 0);
    } else {
        usetc(out, 0);
    }
}

static int digit_of(int c) {
    for (int d = 0; d < 10; d++)
        if (digit_code[d] == c)
            return d;
    return -1;
}

const char* strtab_get(int key, ...) {
    static char nothing[4] = {0, 0, 0, 0};
    if (!output_reserve(4))
        return nothing;
    memset(output, 0, 4);

    const strtab* table = current_table;
    if (!table || key < 0 || key >= table->schema->size || !table->texts[key])
        return output;

    const strtab_key* definition = &table->schema->keys[key];
    int count = definition->arg_count;
    count = count < 0 ? 0 : count > MAX_ARGS ? MAX_ARGS : count;
    va_list args;
    va_start(args, key);
    for (int i = 0; i < count; i++)
        convert_arg(arg_text[i], definition->arg_type[i], &definition->arg_format[i], &args);
    va_end(args);

    const char* p = table->texts[key];
    int length = ustrlen(p);
    size_t used = 0;
    for (int i = 0; i < length; i++) {
        int c = ugetxc(&p);
        int fits = 1;
        if (c != percent_code) {
            fits = append_char(&used, c);
        } else if (i + 1 < length) {
            int next = ugetxc(&p);
            i++;
            int d = digit_of(next);
            if (next == percent_code)
                fits = append_char(&used, c);
            else if (d >= 0 && d < count)
                fits = append_text(&used, arg_text[d]);
        }
        if (!fits)
            break;
    }
    return output;
}

/* ---- Test seams ---- */

void strtab_test_fail_alloc_after(int successes) {
    allocations_left = successes;
    allocation_attempts = 0;
}

int strtab_test_alloc_attempts(void) {
    return allocation_attempts;
}

int strtab_test_live_blocks(void) {
    return live_blocks;
}

int strtab_test_output_size(void) {
    return (int)output_size;
}
