#pragma once

#include <allegro.h>

/// Makes create_sub_bitmap fail, as it does when memory runs out, for sub-bitmaps of one
/// bitmap, or only for those of the bitmaps carved out of it (video pages carved from a
/// screen, say): the bitmap gets a copy of its drawing table whose create_sub_bitmap
/// returns null for them, which the bitmaps carved out of it inherit. One at a time; the
/// table is put back on destruction.
class SinSubBitmaps {
  public:
    enum class Cuales { DE_ESTE, DE_SUS_PARTES };

    SinSubBitmaps(BITMAP* b, Cuales c) : bitmap(b), original(b->vtable), tabla(*b->vtable) {
        raiz() = b;
        cuales() = c;
        tabla.create_sub_bitmap = &Crear;
        bitmap->vtable = &tabla;
    }
    ~SinSubBitmaps() { bitmap->vtable = original; }
    SinSubBitmaps(const SinSubBitmaps&) = delete;
    SinSubBitmaps& operator=(const SinSubBitmaps&) = delete;

  private:
    static BITMAP*& raiz() {
        static BITMAP* b = nullptr;
        return b;
    }
    static Cuales& cuales() {
        static Cuales c = Cuales::DE_ESTE;
        return c;
    }
    // The library's own way, for the sub-bitmaps that are to succeed: the same call with the
    // hook out of the way for its duration.
    static BITMAP* Crear(BITMAP* padre, int x, int y, int ancho, int alto) {
        const bool falla = (padre == raiz()) == (cuales() == Cuales::DE_ESTE);
        if (falla)
            return nullptr;
        GFX_VTABLE* tabla = padre->vtable;
        BITMAP* (*gancho)(BITMAP*, int, int, int, int) = tabla->create_sub_bitmap;
        tabla->create_sub_bitmap = nullptr;
        BITMAP* hijo = create_sub_bitmap(padre, x, y, ancho, alto);
        tabla->create_sub_bitmap = gancho;
        return hijo;
    }

    BITMAP* bitmap;
    GFX_VTABLE* original;
    GFX_VTABLE tabla;
};
