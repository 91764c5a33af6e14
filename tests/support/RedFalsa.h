#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "net/MensajeRed.h"
#include "net/Transporte.h"

/// A stand-in network for the network sessions: a host and joining machines in one
/// process, with a virtual clock. Messages on a connection arrive after a random delay but in
/// order, as on ENet's reliable channel; on request the inputs messages (ENTRADAS, TODAS) are also
/// duplicated and reordered among themselves, as an unreliable channel would (never ahead of a
/// message of another kind sent before them). A silenced machine sends and receives nothing and,
/// like ENet's timeout, its peers are told it left after plazoSilencio ticks. Like an ENet host,
/// the host has a number of slots: a machine that finds none never connects (it is told so after
/// plazoSilencio ticks), and a slot is free again once the host closes the connection or is told it
/// was lost.
class RedFalsa {
  public:
    int retardoMinimo = 0;
    int retardoMaximo = 0;
    bool desordenar = false; ///< inputs may overtake each other
    bool duplicar = false;   ///< inputs may arrive twice
    int perdida = 0;         ///< % of the messages sent unreliably that are lost
    int plazoSilencio = 50;
    int plazas = 1000;      ///< the host's connection slots
    bool idaVuelta = false; ///< the round trips are told (the start then waits for them)

    class Extremo : public Transporte {
      public:
        bool Recibir(Evento& e) override {
            auto& cola = red->colas[this];
            auto it = std::find_if(cola.begin(), cola.end(),
                                   [&](const Envio& x) { return x.tiempo <= red->ahora; });
            if (it == cola.end())
                return false;
            e = it->evento;
            cola.erase(it);
            if (e.tipo == Evento::DESCONECTA && this == &red->Anfitrion())
                red->ocupadas.erase(e.par);
            return true;
        }
        void Enviar(int par, const std::string& datos) override { red->Enviar(this, par, datos); }
        void EnviarSuelto(int par, const std::string& datos) override {
            red->EnviarSuelto(this, par, datos);
        }
        void Cerrar(int par) override { red->Cerrar(this, par); }
        void Cortar(int par) override { red->Cerrar(this, par); }
        /// On request, a tick of the virtual clock taken for 10 ms: the average of the delays
        /// both ways.
        int IdaVuelta(int) const override {
            return red->idaVuelta ? (red->retardoMinimo + red->retardoMaximo) * 10 : 0;
        }
        int PlazasLibres() const override {
            return this == &red->Anfitrion() ? red->plazas - static_cast<int>(red->ocupadas.size())
                                             : 1;
        }

        std::uint64_t bytes = 0;
        std::map<int, int> porTipo; ///< messages sent, by kind (their first byte)
        /// % of this end's unreliable messages lost, in place of the network's (-1: that).
        int perdida = -1;

      private:
        friend class RedFalsa;
        RedFalsa* red = nullptr;
        std::map<int, std::pair<Extremo*, int>> enlaces; ///< par -> the other end and its par
        std::set<int> cerrados;
        bool silencio = false;
    };

    explicit RedFalsa(unsigned semilla) : azar(semilla) {
        extremos.push_back(std::make_unique<Extremo>());
        extremos[0]->red = this;
    }

    Extremo& Anfitrion() { return *extremos[0]; }

    /// A joining machine, connected to the host (both told after a delay) when the host has
    /// a slot free. Its address is its own unless one is given.
    Extremo& Unir(std::string direccion = std::string()) {
        extremos.push_back(std::make_unique<Extremo>());
        Extremo& e = *extremos.back();
        e.red = this;
        const int par = static_cast<int>(extremos.size()) - 1;
        if (direccion.empty())
            direccion = "10.0.0." + std::to_string(par);
        if (static_cast<int>(ocupadas.size()) >= plazas) {
            Poner(&e, {Transporte::Evento::DESCONECTA, 0, "", "", 0}, ahora + plazoSilencio);
            return e;
        }
        ocupadas.insert(par);
        e.enlaces[0] = {extremos[0].get(), par};
        extremos[0]->enlaces[par] = {&e, 0};
        Poner(&e, {Transporte::Evento::CONECTA, 0, "", "192.0.2.1", 28760}, ahora + Retardo());
        const int conecta = ahora + Retardo();
        Poner(extremos[0].get(), {Transporte::Evento::CONECTA, par, "", direccion, 40000 + par},
              conecta);
        // As with ENet, the host is told of the connection before anything sent on it.
        ultimos[{&e, 0}] = conecta;
        ultimosOtros[{&e, 0}] = conecta;
        return e;
    }

    void Silenciar(Extremo& e) {
        e.silencio = true;
        colas[&e].clear();
        for (auto& [par, otro] : e.enlaces)
            Poner(otro.first, {Transporte::Evento::DESCONECTA, otro.second, "", "", 0},
                  ahora + plazoSilencio);
    }

    void Avanzar() { ++ahora; }
    int Ahora() const { return ahora; }

  private:
    struct Envio {
        int tiempo;
        Transporte::Evento evento;
    };

    int Retardo() { return std::uniform_int_distribution<int>(retardoMinimo, retardoMaximo)(azar); }

    void Poner(Extremo* a, Transporte::Evento e, int tiempo) {
        auto& cola = colas[a];
        // Kept sorted by time, stable: equal times keep their order.
        auto it = std::upper_bound(cola.begin(), cola.end(), tiempo,
                                   [](int t, const Envio& x) { return t < x.tiempo; });
        cola.insert(it, Envio{tiempo, std::move(e)});
    }

    /// Like ENet's unsequenced packets: lost at the rate asked; when reordering is asked, in
    /// any order with anything; duplicated like the inputs.
    void EnviarSuelto(Extremo* de, int par, const std::string& datos) {
        if (std::uniform_int_distribution<int>(0, 99)(azar) >=
            (de->perdida >= 0 ? de->perdida : perdida)) {
            Enviar(de, par, datos);
            return;
        }
        de->bytes += datos.size();
        ++de->porTipo[datos.empty() ? -1 : static_cast<std::uint8_t>(datos[0])];
    }

    void Enviar(Extremo* de, int par, const std::string& datos) {
        de->bytes += datos.size();
        ++de->porTipo[datos.empty() ? -1 : static_cast<std::uint8_t>(datos[0])];
        auto enlace = de->enlaces.find(par);
        if (de->silencio || enlace == de->enlaces.end() || de->cerrados.count(par))
            return;
        Extremo* a = enlace->second.first;
        const int suPar = enlace->second.second;
        if (a->silencio || a->cerrados.count(suPar))
            return;
        const bool entradas =
            !datos.empty() && (datos[0] == MensajeRed::ENTRADAS || datos[0] == MensajeRed::TODAS);
        int t = ahora + Retardo();
        int& ultimo = ultimos[{de, par}];
        int& ultimoOtro = ultimosOtros[{de, par}];
        // In order, like the reliable channel; reordered inputs still keep their place
        // among the other messages.
        t = std::max(t, entradas && desordenar ? ultimoOtro : ultimo);
        ultimo = std::max(ultimo, t);
        if (!entradas)
            ultimoOtro = t;
        Poner(a, {Transporte::Evento::MENSAJE, suPar, datos, "", 0}, t);
        if (entradas && duplicar && std::uniform_int_distribution<int>(0, 4)(azar) == 0)
            Poner(a, {Transporte::Evento::MENSAJE, suPar, datos, "", 0},
                  std::max(ahora + Retardo(), ultimoOtro));
    }

    void Cerrar(Extremo* de, int par) {
        auto enlace = de->enlaces.find(par);
        if (enlace == de->enlaces.end() || de->cerrados.count(par))
            return;
        de->cerrados.insert(par);
        if (de == extremos[0].get())
            ocupadas.erase(par);
        // What this end sent first still arrives, then the other end is told.
        Extremo* a = enlace->second.first;
        const int t = std::max(ahora, ultimos[{de, par}]) + 1;
        Poner(a, {Transporte::Evento::DESCONECTA, enlace->second.second, "", "", 0}, t);
        auto& cola = colas[de];
        cola.erase(std::remove_if(cola.begin(), cola.end(),
                                  [&](const Envio& x) { return x.evento.par == par; }),
                   cola.end());
    }

    std::mt19937 azar;
    int ahora = 0;
    std::vector<std::unique_ptr<Extremo>> extremos;
    std::set<int> ocupadas; ///< the host's connections holding a slot
    std::map<Extremo*, std::deque<Envio>> colas;
    std::map<std::pair<Extremo*, int>, int> ultimos;
    std::map<std::pair<Extremo*, int>, int> ultimosOtros; ///< last message not of inputs
};
