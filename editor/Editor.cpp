#include "editor/Editor.h"

#include <allegro.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double RADIANES_A_GRADOS = 57.29577951308232;
constexpr double GRADOS_A_RADIANES = 0.017453292519943295;
constexpr double MARGEN_ENCUADRE = 0.1; // of the view, each side, when the track is framed
constexpr double LADO_MINIMO = 400.0;   // world units a framed view shows at least

bool Dentro(int x, int y, int x0, int y0, int ancho, int alto) {
    return x >= x0 && x < x0 + ancho && y >= y0 && y < y0 + alto;
}

bool Cerca(double x, double y, double px, double py, double alcance) {
    return std::hypot(x - px, y - py) <= alcance;
}

/// A character the name may hold: printable, no white space (a space is typed as one and
/// written as an underscore).
bool CaracterNombre(int c) {
    return (c >= 32 && c < 127) || (c >= 160 && c <= 255);
}

} // namespace

Editor::Editor(ModeloEditor m) : modelo(std::move(m)) {
    Encuadrar();
}

void Editor::Encuadrar() {
    const PlanoCircuito& p = modelo.Plano();
    double minX = std::min(p.x1, p.x2), maxX = std::max(p.x1, p.x2);
    double minY = std::min(p.y1, p.y2), maxY = std::max(p.y1, p.y2);
    for (const PlanoCircuito::Poste& b : p.postes) {
        minX = std::min(minX, b.x);
        maxX = std::max(maxX, b.x);
        minY = std::min(minY, b.y);
        maxY = std::max(maxY, b.y);
    }
    const double ancho = std::max(maxX - minX, LADO_MINIMO);
    const double alto = std::max(maxY - minY, LADO_MINIMO);
    const double util = 1.0 - 2 * MARGEN_ENCUADRE;
    escala = std::min(ANCHO_MAPA * util / ancho, ALTO * util / alto);
    escala = std::max(ZOOM_MINIMO, std::min(escala, ZOOM_MAXIMO));
    origenX = (minX + maxX) / 2 - ANCHO_MAPA / 2.0 / escala;
    origenY = (minY + maxY) / 2 - ALTO / 2.0 / escala;
}

void Editor::Asa(int i, double& px, double& py) const {
    const PlanoCircuito::Poste& b = modelo.Plano().postes[i];
    const double largo = std::max(LARGO_ASA * escala, static_cast<double>(ASA_MINIMA));
    const double a = b.grados * GRADOS_A_RADIANES;
    px = PantallaX(b.x) + largo * std::cos(a);
    py = PantallaY(b.y) + largo * std::sin(a);
}

Editor::Accion Editor::Paso(const EntradaEditor& e) {
    Accion accion = Accion::NADA;
    for (const EntradaEditor::Tecla& t : e.teclas) {
        // Ctrl with a letter types that letter's control character.
        const bool ctrl = e.ctrl || (t.codigo >= KEY_A && t.codigo <= KEY_Z &&
                                     t.caracter == t.codigo - KEY_A + 1);
        if (preguntando ? TeclaPregunta(t, ctrl, accion) : Tecla(t, ctrl, e.mayusculas, accion))
            return accion;
    }
    const int dx = e.x - ratonX, dy = e.y - ratonY;
    ratonX = e.x;
    ratonY = e.y;
    if (preguntando)
        return accion;
    if (e.rueda != 0 && e.x < ANCHO_MAPA)
        Zoom(std::pow(PASO_ZOOM, e.rueda), e.x, e.y);
    if (arrastre == Arrastre::VISTA) {
        origenX -= dx / escala;
        origenY -= dy / escala;
        if (!e.derecho)
            arrastre = Arrastre::NADA;
    } else if (arrastre != Arrastre::NADA) {
        if (dx != 0 || dy != 0)
            Arrastrar(e.x, e.y);
        if (!e.izquierdo)
            arrastre = Arrastre::NADA;
    } else if (e.pulsadoDerecho && e.x < ANCHO_MAPA) {
        arrastre = e.derecho ? Arrastre::VISTA : Arrastre::NADA;
    } else if (e.pulsadoIzquierdo) {
        Pulsar(e.x, e.y);
        if (!e.izquierdo)
            arrastre = Arrastre::NADA;
    }
    return accion;
}

bool Editor::TeclaPregunta(const EntradaEditor::Tecla& t, bool ctrl, Accion& accion) {
    if (ctrl && t.codigo == KEY_S) {
        salirTrasGuardar = true;
        accion = Accion::GUARDAR;
        return true;
    }
    if (t.codigo == KEY_ENTER || t.codigo == KEY_ENTER_PAD) {
        accion = pendiente;
        return true;
    }
    if (t.codigo == KEY_ESC)
        preguntando = false;
    return false;
}

void Editor::TeclaNombre(const EntradaEditor::Tecla& t) {
    // The first key replaces the whole name, as a selected text.
    std::string nombre = nombreEntero ? std::string() : modelo.Nombre();
    nombreEntero = false;
    if (t.codigo == KEY_BACKSPACE) {
        if (!nombre.empty())
            nombre.pop_back();
    } else if (CaracterNombre(t.caracter)) {
        nombre += static_cast<char>(t.caracter);
    } else {
        return;
    }
    modelo.Nombrar(nombre, true);
}

bool Editor::Tecla(const EntradaEditor::Tecla& t, bool ctrl, bool mayusculas, Accion& accion) {
    if (ctrl) {
        if (t.codigo == KEY_Z)
            modelo.Deshacer();
        else if (t.codigo == KEY_Y)
            modelo.Rehacer();
        else if (t.codigo == KEY_S) {
            salirTrasGuardar = false;
            accion = Accion::GUARDAR;
            return true;
        } else if (t.codigo == KEY_N) {
            // A new track, once unsaved changes are saved or let go.
            escribiendoNombre = false;
            if (!modelo.Modificado()) {
                accion = Accion::NUEVO;
                return true;
            }
            pendiente = Accion::NUEVO;
            preguntando = true;
            arrastre = Arrastre::NADA;
        }
        return false;
    }
    if (t.codigo == KEY_F5) {
        accion = Accion::PROBAR;
        return true;
    }
    if (escribiendoNombre) {
        if (t.codigo == KEY_ESC || t.codigo == KEY_ENTER || t.codigo == KEY_ENTER_PAD ||
            t.codigo == KEY_TAB)
            escribiendoNombre = false;
        else
            TeclaNombre(t);
        return false;
    }
    const int sel = modelo.Seleccion();
    const double giro = mayusculas ? PASO_GIRO_FINO : PASO_GIRO;
    switch (t.codigo) {
    case KEY_F1:
        ayuda = !ayuda;
        break;
    case KEY_ESC:
        if (ayuda) {
            ayuda = false;
            return false;
        }
        if (!modelo.Modificado()) {
            accion = Accion::SALIR;
            return true;
        }
        pendiente = Accion::SALIR;
        preguntando = true;
        arrastre = Arrastre::NADA;
        return false;
    case KEY_TAB:
        EscribirNombre();
        break;
    case KEY_DEL:
        modelo.Borrar();
        break;
    case KEY_INSERT:
    case KEY_I:
        modelo.Insertar();
        break;
    case KEY_Q:
    case KEY_E:
        if (sel >= 0) {
            const double g = modelo.Plano().postes[sel].grados;
            const double paso = t.codigo == KEY_Q ? -giro : giro;
            modelo.Girar(sel, mayusculas ? g + paso : std::round((g + paso) / giro) * giro,
                         false);
        }
        break;
    case KEY_G:
        rejilla = !rejilla;
        break;
    case KEY_EQUALS:
    case KEY_PLUS_PAD:
        modelo.PonerVueltas(modelo.Plano().vueltas + 1);
        break;
    case KEY_MINUS:
    case KEY_MINUS_PAD:
        modelo.PonerVueltas(modelo.Plano().vueltas - 1);
        break;
    case KEY_PGUP:
        Zoom(PASO_ZOOM, ANCHO_MAPA / 2, ALTO / 2);
        break;
    case KEY_PGDN:
        Zoom(1 / PASO_ZOOM, ANCHO_MAPA / 2, ALTO / 2);
        break;
    case KEY_LEFT:
        origenX -= PASO_DESPLAZAMIENTO / escala;
        break;
    case KEY_RIGHT:
        origenX += PASO_DESPLAZAMIENTO / escala;
        break;
    case KEY_UP:
        origenY -= PASO_DESPLAZAMIENTO / escala;
        break;
    case KEY_DOWN:
        origenY += PASO_DESPLAZAMIENTO / escala;
        break;
    case KEY_HOME:
        Encuadrar();
        break;
    default:
        break;
    }
    return false;
}

void Editor::EscribirNombre() {
    escribiendoNombre = true;
    nombreEntero = true;
}

void Editor::Zoom(double factor, int x, int y) {
    const double mx = MundoX(x), my = MundoY(y);
    escala = std::max(ZOOM_MINIMO, std::min(escala * factor, ZOOM_MAXIMO));
    origenX = mx - x / escala;
    origenY = my - y / escala;
}

double Editor::Ajustar(double v) const {
    return rejilla ? std::round(v / PASO_REJILLA) * PASO_REJILLA : std::round(v);
}

int Editor::BalizaEn(int x, int y) const {
    const std::vector<PlanoCircuito::Poste>& postes = modelo.Plano().postes;
    for (int i = static_cast<int>(postes.size()) - 1; i >= 0; --i)
        if (Cerca(x, y, PantallaX(postes[i].x), PantallaY(postes[i].y), ALCANCE_RATON))
            return i;
    return -1;
}

void Editor::Pulsar(int x, int y) {
    escribiendoNombre = false;
    if (x >= ANCHO_MAPA) {
        PulsarPanel(x, y);
        return;
    }
    const PlanoCircuito& p = modelo.Plano();
    continuar = false;
    const int sel = modelo.Seleccion();
    double ax = 0, ay = 0;
    if (sel >= 0)
        Asa(sel, ax, ay);
    const int baliza = BalizaEn(x, y);
    if (sel >= 0 && Cerca(x, y, ax, ay, ALCANCE_RATON)) {
        arrastre = Arrastre::GIRO;
        arrastrado = sel;
    } else if (baliza >= 0) {
        modelo.Seleccionar(baliza);
        arrastre = Arrastre::BALIZA;
        arrastrado = baliza;
    } else if (Cerca(x, y, PantallaX(p.x1), PantallaY(p.y1), ALCANCE_RATON) ||
               Cerca(x, y, PantallaX(p.x2), PantallaY(p.y2), ALCANCE_RATON)) {
        arrastre = Arrastre::SALIDA;
        arrastrado = Cerca(x, y, PantallaX(p.x1), PantallaY(p.y1), ALCANCE_RATON) ? 0 : 1;
    } else {
        modelo.Agregar(Ajustar(MundoX(x)), Ajustar(MundoY(y)));
        // Dragging on moves the new marker within the same change.
        arrastre = Arrastre::BALIZA;
        arrastrado = modelo.Seleccion();
        continuar = true;
    }
}

void Editor::PulsarPanel(int x, int y) {
    if (Dentro(x, y, NOMBRE_X, NOMBRE_Y, NOMBRE_ANCHO, NOMBRE_ALTO))
        EscribirNombre();
    else if (Dentro(x, y, MENOS_X, VUELTAS_Y, BOTON_LADO, BOTON_LADO))
        modelo.PonerVueltas(modelo.Plano().vueltas - 1);
    else if (Dentro(x, y, MAS_X, VUELTAS_Y, BOTON_LADO, BOTON_LADO))
        modelo.PonerVueltas(modelo.Plano().vueltas + 1);
}

void Editor::Arrastrar(int x, int y) {
    const double mx = Ajustar(MundoX(x)), my = Ajustar(MundoY(y));
    switch (arrastre) {
    case Arrastre::BALIZA:
        modelo.Mover(arrastrado, mx, my, continuar);
        break;
    case Arrastre::SALIDA:
        modelo.MoverSalida(arrastrado, mx, my, continuar);
        break;
    case Arrastre::GIRO: {
        const PlanoCircuito::Poste& b = modelo.Plano().postes[arrastrado];
        double grados =
            std::atan2(y - PantallaY(b.y), x - PantallaX(b.x)) * RADIANES_A_GRADOS;
        if (rejilla)
            grados = std::round(grados / PASO_GIRO) * PASO_GIRO;
        modelo.Girar(arrastrado, grados, continuar);
        break;
    }
    default:
        return;
    }
    continuar = true;
}

void Editor::Guardado(const std::string& ruta) {
    modelo.MarcarGuardado();
    mensaje = ruta;
    mensajeBueno = true;
    preguntando = false;
}

void Editor::NoGuardado(const std::string& error) {
    mensaje = error;
    mensajeBueno = false;
    salirTrasGuardar = false;
}
