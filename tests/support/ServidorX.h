#pragma once

#include <allegro.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

/// A private Xvfb for one test program, on a display number it picks itself (-displayfd,
/// so no clash with other tests or servers); DISPLAY points at it while it lives.
class ServidorX {
  public:
    static constexpr int ESPERA_MAXIMA_MS = 20000; ///< for Xvfb to accept connections

    ServidorX() {
        int tubo[2];
        if (pipe(tubo) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            close(tubo[0]);
            const int nulo = open("/dev/null", O_WRONLY);
            dup2(nulo, STDOUT_FILENO);
            dup2(nulo, STDERR_FILENO);
            const std::string fd = std::to_string(tubo[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(tubo[1]);
        // Xvfb writes its number once it accepts connections; end of file means it died.
        pollfd espera{tubo[0], POLLIN, 0};
        char c;
        while (poll(&espera, 1, ESPERA_MAXIMA_MS) == 1 && read(tubo[0], &c, 1) == 1 && c != '\n')
            numero += c;
        close(tubo[0]);
        if (!numero.empty())
            setenv("DISPLAY", (":" + numero).c_str(), 1);
    }
    ~ServidorX() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    ServidorX(const ServidorX&) = delete;
    ServidorX& operator=(const ServidorX&) = delete;

    bool Listo() const { return !numero.empty(); }

  private:
    pid_t pid = -1;
    std::string numero;
};

/// Starts a private Xvfb and Allegro on it with allegro_init (once per process), the timer
/// installed and 16-bit colour: what the game has, where SYSTEM_NONE has no timers. The
/// server outlives Allegro, which closes its display at exit.
inline void IniciarAllegroEnXvfb() {
    static ServidorX servidor;
    static bool iniciado = false;
    if (iniciado)
        return;
    ASSERT_TRUE(servidor.Listo()) << "Xvfb did not start";
    set_uformat(U_ASCII);
    ASSERT_EQ(0, allegro_init()) << allegro_error;
    ASSERT_EQ(0, install_timer());
    set_color_depth(16);
    set_color_conversion(COLORCONV_TOTAL);
    iniciado = true;
}
