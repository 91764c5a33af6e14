/*
 * Measures one cell from the reference character, then prints the text character by character.
 */
#include "race/TextoMonoespaciado.h"

void TextoMonoespaciado(BITMAP* destino, const FONT* fuente, const char* texto, int x, int y,
                        int color, char referencia) {
    const char muestra[2] = {referencia, '\0'};
    const int celda = text_length(fuente, muestra);
    for (int k = 0; texto[k] != '\0'; ++k) {
        const char caracter[2] = {texto[k], '\0'};
        // With cells 10 wide and x 100, the third character is centred at 125.
        textout_centre_ex(destino, fuente, caracter, x + celda / 2 + k * celda, y, color, -1);
    }
}
