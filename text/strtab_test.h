#ifndef VUELTA_TEXT_STRTAB_TEST_H
#define VUELTA_TEXT_STRTAB_TEST_H

/* Internal seams of the strtab module for its tests and fuzz targets.
   Game code never uses these. */

#include <allegro.h>

#include "text/strtab.h"

/* Lets the next `successes` allocations of the module succeed and makes every
   one after them fail; a negative value turns failures off (the default). */
void strtab_test_fail_alloc_after(int successes);

/* Number of allocation attempts (malloc or realloc) since the last
   strtab_test_fail_alloc_after call. */
int strtab_test_alloc_attempts(void);

/* Number of heap blocks the module holds right now (tables, texts and the
   output buffer): a failed load must leave it unchanged. */
int strtab_test_live_blocks(void);

/* strtab_load on an already opened packfile, which the caller closes. */
strtab* strtab_load_packfile(const strtab_schema* schema, PACKFILE* file);

/* Current size in bytes of the formatter's output buffer. */
int strtab_test_output_size(void);

#endif
