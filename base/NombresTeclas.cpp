#include "base/NombresTeclas.h"

#include <allegro.h>

namespace {

struct Tecla {
    int codigo;
    const char* nombre;
};

#define TECLA(k)                                                                                   \
    { KEY_##k, #k }
// Every key of the library but its KEY_UNKNOWN ones, which no two keyboards agree on.
const Tecla TECLAS[] = {
    TECLA(A),          TECLA(B),        TECLA(C),          TECLA(D),         TECLA(E),
    TECLA(F),          TECLA(G),        TECLA(H),          TECLA(I),         TECLA(J),
    TECLA(K),          TECLA(L),        TECLA(M),          TECLA(N),         TECLA(O),
    TECLA(P),          TECLA(Q),        TECLA(R),          TECLA(S),         TECLA(T),
    TECLA(U),          TECLA(V),        TECLA(W),          TECLA(X),         TECLA(Y),
    TECLA(Z),          TECLA(0),        TECLA(1),          TECLA(2),         TECLA(3),
    TECLA(4),          TECLA(5),        TECLA(6),          TECLA(7),         TECLA(8),
    TECLA(9),          TECLA(0_PAD),    TECLA(1_PAD),      TECLA(2_PAD),     TECLA(3_PAD),
    TECLA(4_PAD),      TECLA(5_PAD),    TECLA(6_PAD),      TECLA(7_PAD),     TECLA(8_PAD),
    TECLA(9_PAD),      TECLA(F1),       TECLA(F2),         TECLA(F3),        TECLA(F4),
    TECLA(F5),         TECLA(F6),       TECLA(F7),         TECLA(F8),        TECLA(F9),
    TECLA(F10),        TECLA(F11),      TECLA(F12),        TECLA(ESC),       TECLA(TILDE),
    TECLA(MINUS),      TECLA(EQUALS),   TECLA(BACKSPACE),  TECLA(TAB),       TECLA(OPENBRACE),
    TECLA(CLOSEBRACE), TECLA(ENTER),    TECLA(COLON),      TECLA(QUOTE),     TECLA(BACKSLASH),
    TECLA(BACKSLASH2), TECLA(COMMA),    TECLA(STOP),       TECLA(SLASH),     TECLA(SPACE),
    TECLA(INSERT),     TECLA(DEL),      TECLA(HOME),       TECLA(END),       TECLA(PGUP),
    TECLA(PGDN),       TECLA(LEFT),     TECLA(RIGHT),      TECLA(UP),        TECLA(DOWN),
    TECLA(SLASH_PAD),  TECLA(ASTERISK), TECLA(MINUS_PAD),  TECLA(PLUS_PAD),  TECLA(DEL_PAD),
    TECLA(ENTER_PAD),  TECLA(PRTSCR),   TECLA(PAUSE),      TECLA(ABNT_C1),   TECLA(YEN),
    TECLA(KANA),       TECLA(CONVERT),  TECLA(NOCONVERT),  TECLA(AT),        TECLA(CIRCUMFLEX),
    TECLA(COLON2),     TECLA(KANJI),    TECLA(EQUALS_PAD), TECLA(BACKQUOTE), TECLA(SEMICOLON),
    TECLA(COMMAND),    TECLA(LSHIFT),   TECLA(RSHIFT),     TECLA(LCONTROL),  TECLA(RCONTROL),
    TECLA(ALT),        TECLA(ALTGR),    TECLA(LWIN),       TECLA(RWIN),      TECLA(MENU),
    TECLA(SCRLOCK),    TECLA(NUMLOCK),  TECLA(CAPSLOCK),
};
#undef TECLA

} // namespace

const char* nombresTeclas::Nombre(int codigo) {
    for (const Tecla& t : TECLAS)
        if (t.codigo == codigo)
            return t.nombre;
    return nullptr;
}

int nombresTeclas::Codigo(const std::string& nombre) {
    for (const Tecla& t : TECLAS)
        if (nombre == t.nombre)
            return t.codigo;
    return 0;
}
