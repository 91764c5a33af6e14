#ifndef VUELTA_TEXT_STRTAB_H
#define VUELTA_TEXT_STRTAB_H

/* String tables: key=value text files read against a compiled-in key list,
   and a formatter that fills %0..%9 placeholders with typed arguments.

   Error codes in strtab_error after strtab_load:
     0   loaded;
     1   the file cannot be opened, or reading it fails part way;
     11  an allocation failed (nothing is left allocated);
     12  a line is neither empty, a comment nor a key=value entry
         (strtab_line holds its number, counting from 1).

   Choices where the file format says nothing:
   - Lines are read into a 4096-byte buffer. A longer line keeps its first
     4095 bytes and the rest of it, up to its terminator, is read and thrown
     away: a long value is cut, and the tail never becomes a line of its own.
     strtab_line counts lines, so it stays the line number in that case too.
     A line whose first 4095 bytes hold no '=' (and no leading '#') is
     rejected with code 12.
   - A lone CR also ends a line (that is how pack_fgets reads), and a NUL
     byte ends the line's text. pack_fgets takes the file as 8-bit bytes: in
     a UTF-8 text format each byte becomes one character.

   Formatter choices:
   - A "double" whose integer part does not fit an int shows every digit of
     its exact integer part; infinities show as "inf" (with the sign rules of
     numbers) and NaN as "nan", padded with spaces to the width, with no
     decimal point. An argument text is cut to STRTAB_ARG_SIZE - 1 bytes.
   - A non-zero `thousands` acts as 1; a NULL "string" argument is empty;
     a key outside the table's size gives the empty text; arg_count is
     taken within 0..10.
   - If the output buffer cannot grow, the text is cut where it stops fitting.
   - Unloading the current table also deselects it. */

/* Bytes of one argument text; strtab_format_int/uint need this much room. */
#define STRTAB_ARG_SIZE 1024

/* Number format of one argument. */
typedef struct strtab_format {
    char plus;            /* non-zero: '+' before a non-negative signed value */
    char thousands;       /* 1: ',' between groups of three integer digits */
    signed char width;    /* minimum characters of sign, digits and separators */
    char zero_pad;        /* non-zero: pad with '0' after the sign, else spaces before it */
    signed char decimals; /* "double": most fraction digits, negative for no limit */
} strtab_format;

typedef struct strtab_key {
    const char* name;
    int arg_count;
    char arg_type[10][50];
    strtab_format arg_format[10];
} strtab_key;

typedef struct strtab_schema {
    int size;
    int key_count;
    const strtab_key* keys;
} strtab_schema;

typedef struct strtab {
    const strtab_schema* schema;
    char** texts;
} strtab;

extern int strtab_error;
extern int strtab_line;

void strtab_init(void);
void strtab_exit(void);
strtab* strtab_load(const strtab_schema* schema, const char* filename, int packed);
int strtab_unload(strtab* table);
int strtab_select(strtab* table);
const char* strtab_get(int key, ...);
void strtab_format_int(char* out, int value, const strtab_format* format);
void strtab_format_uint(char* out, unsigned int value, const strtab_format* format);

#endif
