// harbor-quill-demo-server: the demo main API on 127.0.0.1, for scripts/run.
//
//     harbor-quill-demo-server [--port N] [--data FILE]
//
// Prints the port on standard output as its first line, then serves until it is interrupted or
// terminated. Each request is noted on standard error (method, address and the reply's state; never the
// fields, which carry passwords).
#include "tests/support/demo/DemoServer.h"

#include <pthread.h>
#include <signal.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

namespace {

int usage(int code) {
    (code == 0 ? std::cout : std::cerr) << "usage: harbor-quill-demo-server [--port N] [--data FILE]\n"
                                           "  --port N     listen on 127.0.0.1:N (default: a free port)\n"
                                           "  --data FILE  the demo table (default: "
                                        << DemoServer::defaultTableFile().string()
                                        << ")\n"
                                           "The port is printed as the first line of standard output.\n";
    return code;
}

} // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::filesystem::path data = DemoServer::defaultTableFile();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h")
            return usage(0);
        if ((arg == "--port" || arg == "--data") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--data") {
                data = value;
                continue;
            }
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || n < 0 || n > 65535) {
                std::cerr << "harbor-quill-demo-server: not a port: " << value << "\n";
                return 2;
            }
            port = static_cast<int>(n);
            continue;
        }
        std::cerr << "harbor-quill-demo-server: unknown argument: " << arg << "\n";
        return usage(2);
    }

    // The server's threads inherit this mask, so the signals reach sigwait below and nothing else.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::mutex logMutex; // outlives the server, whose threads use it
    try {
        DemoServer demo(DemoServer::loadTable(data), port);
        demo.setObserver([&](const FakeServer::Request& request, const nlohmann::json& reply) {
            // The demo keeps no history: a long session must not grow without end.
            demo.server().clearRequests();
            std::lock_guard lock(logMutex);
            std::cerr << request.method << " " << request.path << " -> state " << reply.value("state", nlohmann::json())
                      << std::endl;
        });
        std::cout << demo.port() << std::endl;
        int received = 0;
        sigwait(&signals, &received);
    } catch (const std::exception& e) {
        std::cerr << "harbor-quill-demo-server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
