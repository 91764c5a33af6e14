#include "net/TransporteEnet.h"

#include <enet/enet.h>

#include <cstdint>

#include "net/MensajeRed.h"

namespace {

const enet_uint32 LIMITE_PAQUETES_PERDIDOS = 32;

/// ENet is started once per process, on first use, and never stopped.
bool IniciarEnet(std::string& error) {
    // The result is kept, so a failed start is reported to every later caller without another try.
    static const bool bien = enet_initialize() == 0;
    if (!bien)
        error = "the network library cannot start";
    return bien;
}

void Limitar(ENetHost* host) {
    host->maximumPacketSize = MensajeRed::BYTES_MAXIMOS;
    host->maximumWaitingData = 4 * MensajeRed::BYTES_MAXIMOS;
    // The inputs repeated until acknowledged are mostly the same bytes again: ENet's range
    // coder takes a third off a race's datagrams (a datagram it cannot shrink goes as it is).
    enet_host_compress_with_range_coder(host);
}

} // namespace

TransporteEnet::~TransporteEnet() {
    // Null when a factory could not create the ENet host and its half-built object is destroyed.
    if (host == nullptr)
        return;
    // Tells the others at once: no wait for their answers.
    for (auto& [par, peer] : pares)
        enet_peer_disconnect_now(peer, 0);
    enet_host_flush(host);
    enet_host_destroy(host);
}

std::unique_ptr<TransporteEnet>
TransporteEnet::Anfitrion(std::uint16_t puerto, const std::string& direccion, std::string& error) {
    if (!IniciarEnet(error))
        return nullptr;
    ENetAddress a;
    a.host = ENET_HOST_ANY;
    a.port = puerto;
    // An empty address keeps ENET_HOST_ANY, which listens on every interface.
    if (!direccion.empty() && enet_address_set_host_ip(&a, direccion.c_str()) != 0) {
        error = "\"" + direccion + "\" is no address of this machine";
        return nullptr;
    }
    std::unique_ptr<TransporteEnet> t(new TransporteEnet());
    // This machine needs no slot for itself, hence the minus one; the margin adds slots beyond the
    // places of a race. There is one channel, and the zeros set no bandwidth limit.
    t->host = enet_host_create(&a, MensajeRed::MAQUINAS_MAXIMAS - 1 + MARGEN_PLAZAS, 1, 0, 0);
    if (t->host == nullptr) {
        error = "port " + std::to_string(puerto) + " cannot be used (taken?)";
        return nullptr;
    }
    Limitar(t->host);
    // Limits how many peers may share one IP address, so that one address cannot take every slot.
    t->host->duplicatePeers = HANDSHAKES_POR_DIRECCION;
    return t;
}

std::unique_ptr<TransporteEnet> TransporteEnet::Invitado(const std::string& direccion,
                                                         std::uint16_t puerto, std::string& error,
                                                         const std::string& desde) {
    if (!IniciarEnet(error))
        return nullptr;
    ENetAddress a;
    // Accepts a host name as well as a numeric address, so this call may wait for a name lookup.
    if (enet_address_set_host(&a, direccion.c_str()) != 0) {
        error = "the address \"" + direccion + "\" cannot be found";
        return nullptr;
    }
    a.port = puerto;
    ENetAddress local;
    local.host = ENET_HOST_ANY;
    local.port = 0;
    if (!desde.empty() && enet_address_set_host_ip(&local, desde.c_str()) != 0) {
        error = "\"" + desde + "\" is no address of this machine";
        return nullptr;
    }
    std::unique_ptr<TransporteEnet> t(new TransporteEnet());
    t->invitado = true;
    t->host = enet_host_create(desde.empty() ? nullptr : &local, 1, 1, 0, 0);
    if (t->host == nullptr) {
        error = "no network connection can be made";
        return nullptr;
    }
    Limitar(t->host);
    // Only begins the connection: success arrives later as a CONECTA event from Recibir.
    ENetPeer* peer = enet_host_connect(t->host, &a, 1, 0);
    if (peer == nullptr) {
        error = "no network connection can be made";
        return nullptr;
    }
    enet_peer_timeout(peer, LIMITE_PAQUETES_PERDIDOS, TIEMPO_MINIMO_MS, TIEMPO_MAXIMO_MS);
    peer->data = reinterpret_cast<void*>(static_cast<std::intptr_t>(0));
    // Registered before the connection is made, so that a failed attempt is also recognised and
    // reported as DESCONECTA.
    t->pares[0] = peer;
    t->siguiente = 1;
    return t;
}

bool TransporteEnet::Servicio(Evento& e, std::uint32_t ms) {
    ENetEvent ev;
    // Events already received first, without touching the socket; then one exchange with
    // it per round of calls (what is queued leaves together, in one datagram per peer).
    for (;;) {
        int hay = enet_host_check_events(host, &ev);
        // With three events arriving together, the first call gets one from the service and the
        // next two calls get theirs from the queue. The fourth finds the queue empty with servido
        // set, returns false and ends the round, so a caller looping on Recibir does finish.
        if (hay <= 0 && !servido) {
            servido = true;
            hay = enet_host_service(host, &ev, ms);
        }
        if (hay <= 0) {
            servido = false; // the next round may use the socket again
            return false;
        }
        // An event that means nothing to the session is skipped without ending the round.
        if (Traducir(ev, e))
            return true;
    }
}

bool TransporteEnet::Traducir(ENetEvent& ev, Evento& e) {
    switch (ev.type) {
    case ENET_EVENT_TYPE_CONNECT: {
        // A joining machine's peer was registered as 0 when the attempt began. If it has been
        // closed since, the late connection is not reported.
        int par = 0;
        if (!invitado) {
            // Numbers go up rather than being reused as ENet's peer slots are, so an old number
            // does not lead to a newer connection.
            par = ++siguiente;
            pares[par] = ev.peer;
            enet_peer_timeout(ev.peer, LIMITE_PAQUETES_PERDIDOS, TIEMPO_MINIMO_MS,
                              TIEMPO_MAXIMO_MS);
            ev.peer->data = reinterpret_cast<void*>(static_cast<std::intptr_t>(par));
        } else if (pares.count(0) == 0) {
            return false;
        }
        char ip[64] = "";
        enet_address_get_host_ip(&ev.peer->address, ip, sizeof ip);
        e = Evento{Evento::CONECTA, par, std::string(), ip, ev.peer->address.port};
        return true;
    }
    case ENET_EVENT_TYPE_RECEIVE: {
        const int par = static_cast<int>(reinterpret_cast<std::intptr_t>(ev.peer->data));
        const bool vivo = pares.count(par) != 0 && pares[par] == ev.peer;
        if (vivo)
            e = Evento{
                Evento::MENSAJE, par,
                std::string(reinterpret_cast<const char*>(ev.packet->data), ev.packet->dataLength),
                std::string(), 0};
        // A received packet belongs to this code, so it is freed whether or not its bytes were
        // copied into the event.
        enet_packet_destroy(ev.packet);
        return vivo;
    }
    case ENET_EVENT_TYPE_DISCONNECT: {
        const int par = static_cast<int>(reinterpret_cast<std::intptr_t>(ev.peer->data));
        auto it = pares.find(par);
        if (it == pares.end() || it->second != ev.peer)
            return false; // closed here: already forgotten
        // Forgotten before the event is handed out, so a later Enviar or Cerrar with this number
        // does nothing.
        pares.erase(it);
        e = Evento{Evento::DESCONECTA, par, std::string(), std::string(), 0};
        return true;
    }
    case ENET_EVENT_TYPE_NONE:
        break;
    }
    return false;
}

bool TransporteEnet::Recibir(Evento& e) {
    return Servicio(e, 0);
}

// Sends what is queued first, so that it is not held up by the wait, then sleeps until the socket
// can be read or ms have passed.
void TransporteEnet::Esperar(std::uint32_t ms) {
    // Only waits for the socket: what arrives is read by the next Recibir.
    enet_host_flush(host);
    ENetSocketSet set;
    ENET_SOCKETSET_EMPTY(set);
    ENET_SOCKETSET_ADD(set, host->socket);
    enet_socketset_select(host->socket, &set, nullptr, ms);
}

void TransporteEnet::Enviar(int par, const std::string& datos) {
    EnviarCon(par, datos, ENET_PACKET_FLAG_RELIABLE);
}

void TransporteEnet::EnviarSuelto(int par, const std::string& datos) {
    EnviarCon(par, datos, ENET_PACKET_FLAG_UNSEQUENCED);
}

void TransporteEnet::EnviarCon(int par, const std::string& datos, std::uint32_t banderas) {
    auto it = pares.find(par);
    if (it == pares.end() || datos.size() > MensajeRed::BYTES_MAXIMOS)
        return;
    ENetPacket* p = enet_packet_create(datos.data(), datos.size(), banderas);
    if (p != nullptr && enet_peer_send(it->second, 0, p) != 0)
        enet_packet_destroy(p);
}

int TransporteEnet::IdaVuelta(int par) const {
    auto it = pares.find(par);
    return it == pares.end() ? 0 : static_cast<int>(it->second->roundTripTime);
}

void TransporteEnet::Cerrar(int par) {
    auto it = pares.find(par);
    if (it == pares.end())
        return;
    // ENet delivers what is queued before it disconnects, so the slot stays taken for a while
    // although the number is forgotten at once.
    enet_peer_disconnect_later(it->second, 0);
    pares.erase(it);
}

void TransporteEnet::Cortar(int par) {
    auto it = pares.find(par);
    if (it == pares.end())
        return;
    // Tells the other end once, unreliably, and frees the slot now.
    enet_peer_disconnect_now(it->second, 0);
    pares.erase(it);
}

// Counts ENet's slots rather than pares, since a connection still closing holds one: of 10 slots
// with 3 connected and 1 closing, 6 are free.
int TransporteEnet::PlazasLibres() const {
    int libres = 0;
    for (std::size_t i = 0; i < host->peerCount; ++i)
        libres += host->peers[i].state == ENET_PEER_STATE_DISCONNECTED ? 1 : 0;
    return libres;
}

void TransporteEnet::Vaciar() {
    enet_host_flush(host);
}

// Includes ENet's own headers and resends, unlike SesionRed::BytesEnviados, which counts the
// encoded messages.
std::uint64_t TransporteEnet::BytesEnviados() const {
    return host->totalSentData;
}

std::uint32_t TransporteEnet::DatagramasEnviados() const {
    return host->totalSentPackets;
}
