// Keyboard and joystick drivers through Allegro's key[] and joy[] arrays.
#include <cstring>

#include "controls/ControlJoystick.h"
#include "controls/ControlTeclado.h"
#include "tests/support/AllegroFixture.h"
#include "world/Coche.h"

// key[] and joy[] are globals that outlive a test, so both are zeroed before each case and again
// after it; a key left at 1 would read as held in the next test.
class Controles : public AllegroTest {
  protected:
    void SetUp() override {
        for (int i = 0; i < KEY_MAX; ++i)
            key[i] = 0;
        std::memset(joy, 0, sizeof(JOYSTICK_INFO) * MAX_JOYSTICKS);
    }
    void TearDown() override { SetUp(); }

    // Returns a driver bound to the four arrow keys. It comes back by value, so each test can
    // change its own copy freely.
    static ControlTeclado Primero() {
        ControlTeclado t;
        t.teclaAcelerar = KEY_UP;
        t.teclaFrenar = KEY_DOWN;
        t.teclaDerecha = KEY_RIGHT;
        t.teclaIzquierda = KEY_LEFT;
        return t;
    }
};

TEST_F(Controles, TecladoSinTeclasTodoApagado) {
    ControlTeclado t = Primero();
    // Starting with the four flags on means the test passes only if Actualizar writes false, not
    // if it leaves them untouched.
    t.acelerar = t.frenar = t.derecha = t.izquierda = true;
    t.Actualizar();
    EXPECT_FALSE(t.acelerar || t.frenar || t.derecha || t.izquierda);
}

TEST_F(Controles, TecladoLeeCadaTeclaPorSeparado) {
    ControlTeclado t = Primero();
    key[KEY_UP] = 1;
    key[KEY_LEFT] = 1;
    t.Actualizar();
    EXPECT_TRUE(t.acelerar);
    EXPECT_FALSE(t.frenar);
    EXPECT_FALSE(t.derecha);
    EXPECT_TRUE(t.izquierda);
    // KEY_LEFT stays pressed from the first half, so izquierda must still be true after the second
    // read while the other three flags flip.
    key[KEY_UP] = 0;
    key[KEY_DOWN] = 1;
    key[KEY_RIGHT] = 1;
    t.Actualizar();
    EXPECT_FALSE(t.acelerar);
    EXPECT_TRUE(t.frenar);
    EXPECT_TRUE(t.derecha);
    EXPECT_TRUE(t.izquierda);
}

TEST_F(Controles, SegundoJuegoDeTeclasIgnoraLasFlechas) {
    ControlTeclado t;
    t.teclaAcelerar = KEY_S;
    t.teclaFrenar = KEY_X;
    t.teclaDerecha = KEY_C;
    t.teclaIzquierda = KEY_Z;
    key[KEY_UP] = key[KEY_DOWN] = key[KEY_RIGHT] = key[KEY_LEFT] = 1;
    t.Actualizar();
    EXPECT_FALSE(t.acelerar || t.frenar || t.derecha || t.izquierda);
    key[KEY_S] = key[KEY_C] = 1;
    t.Actualizar();
    EXPECT_TRUE(t.acelerar);
    EXPECT_TRUE(t.derecha);
    EXPECT_FALSE(t.frenar || t.izquierda);
}

TEST_F(Controles, JoystickAusenteTodoApagado) {
    ControlJoystick j;
    j.indice = 2;
    // Entry 2 was zeroed by SetUp, so flags that start on must be cleared by the read itself.
    j.acelerar = j.frenar = j.derecha = j.izquierda = true;
    j.Actualizar();
    EXPECT_FALSE(j.acelerar || j.frenar || j.derecha || j.izquierda);
    j.indice = MAX_JOYSTICKS; // past the array: treated as absent
    j.Actualizar();
    EXPECT_FALSE(j.acelerar || j.frenar || j.derecha || j.izquierda);
}

TEST_F(Controles, JoystickBotonesYPrimerEje) {
    ControlJoystick j;
    j.indice = 1;
    joy[1].button[0].b = 1;
    joy[1].stick[0].axis[0].d1 = 1;
    joy[1].stick[0].axis[1].d2 = 1; // other axes are ignored
    joy[1].button[2].b = 1;
    joy[0].button[1].b = 1; // other joysticks too
    j.Actualizar();
    EXPECT_TRUE(j.acelerar);
    EXPECT_FALSE(j.frenar);
    EXPECT_FALSE(j.derecha);
    EXPECT_TRUE(j.izquierda);
    // Swaps each input for its opposite: button 0 for button 1, and d1 (left) for d2 (right) on
    // the first axis.
    joy[1].button[0].b = 0;
    joy[1].button[1].b = 1;
    joy[1].stick[0].axis[0].d1 = 0;
    joy[1].stick[0].axis[0].d2 = 1;
    j.Actualizar();
    EXPECT_FALSE(j.acelerar);
    EXPECT_TRUE(j.frenar);
    EXPECT_TRUE(j.derecha);
    EXPECT_FALSE(j.izquierda);
}

TEST_F(Controles, StickDerechaGiraComoFlechaDerecha) {
    ControlTeclado t = Primero();
    ControlJoystick j;
    // j keeps its default indice, so the input goes into joy[0] and the test relies on that
    // default being 0.
    joy[0].stick[0].axis[0].d2 = 1;
    key[KEY_RIGHT] = 1;
    Coche porTeclado, porJoystick;
    porTeclado.PonerControl(&t);
    porJoystick.PonerControl(&j);
    for (int i = 0; i < 10; ++i) {
        porTeclado.Actualizar();
        porJoystick.Actualizar();
    }
    EXPECT_GT(porJoystick.orientacion, 0.0); // clockwise on screen
    // Equality alone would also hold if neither car turned, which is why the check for a positive
    // angle comes first.
    EXPECT_DOUBLE_EQ(porTeclado.orientacion, porJoystick.orientacion);
}
