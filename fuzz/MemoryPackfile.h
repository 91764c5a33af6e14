/*
 * Serves Allegro's packfile callbacks from an array owned by the caller. Open resets the cursor
 * and hands Allegro this object, which comes back as self in each callback; position stays between
 * 0 and size. The object must outlive the packfile too.
 */
#pragma once

// A read-only Allegro packfile over bytes in memory, so fuzz inputs need no temp files.

#include <allegro.h>

#include <cstddef>
#include <cstdio>

struct MemoryPackfile {
    const unsigned char* bytes;
    size_t size;
    size_t position;

    static int Close(void*) { return 0; }
    static int Getc(void* self) {
        MemoryPackfile* m = static_cast<MemoryPackfile*>(self);
        return m->position < m->size ? m->bytes[m->position++] : EOF;
    }
    // Steps back without storing c, so the next Getc rereads the array's own byte.
    static int Ungetc(int c, void* self) {
        MemoryPackfile* m = static_cast<MemoryPackfile*>(self);
        if (m->position > 0)
            m->position--;
        return c;
    }
    static long Read(void* out, long n, void* self) {
        long i = 0;
        for (int c; i < n && (c = Getc(self)) != EOF; i++)
            static_cast<unsigned char*>(out)[i] = static_cast<unsigned char>(c);
        return i;
    }
    static int Putc(int, void*) { return EOF; }
    static long Write(const void*, long, void*) { return 0; }
    // offset counts forward from position. With 10 bytes and position 8, 2 is accepted and 3
    // refused.
    static int Seek(void* self, int offset) {
        MemoryPackfile* m = static_cast<MemoryPackfile*>(self);
        if (offset < 0 || size_t(offset) > m->size - m->position)
            return -1;
        m->position += size_t(offset);
        return 0;
    }
    static int Eof(void* self) {
        MemoryPackfile* m = static_cast<MemoryPackfile*>(self);
        return m->position >= m->size;
    }
    static int Error(void*) { return 0; }

    /// Opens a packfile reading `size` bytes at `bytes`; they must outlive it.
    PACKFILE* Open(const unsigned char* data, size_t length) {
        // Static because the open packfile keeps using the table after Open returns.
        static PACKFILE_VTABLE vtable = {Close, Getc, Ungetc, Read, Putc, Write, Seek, Eof, Error};
        bytes = data;
        size = length;
        position = 0;
        return pack_fopen_vtable(&vtable, this);
    }
};
