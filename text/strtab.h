#ifndef VUELTA_TEXT_STRTAB_H
#define VUELTA_TEXT_STRTAB_H

/* String tables: key=value text files read against a compiled-in key list,
   and a formatter that fills %0..%9 placeholders with typed arguments. */

/* Number format of one argument. */
typedef struct strtab_format {
    char plus;          /* non-zero: '+' before a non-negative signed value */
    char thousands;     /* 1: ',' between groups of three integer digits */
    signed char width;  /* minimum characters of sign, digits and separators */
    char zero_pad;      /* non-zero: pad with '0' after the sign, else spaces before it */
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
