#!/usr/bin/env python3
"""The status listener under hostile clients, against the real program importing a MariaDB store:
  - the time from a file dropped in the exchange folder to its import (the file gone), with no
    client and while 2,000 idle connections are held to the listener;
  - the program's resident memory, and its peak, under a 100 MB request line (one, then four at
    once);
  - program-log lines per second under a flood of WebSocket upgrade requests.
Run by bench/run.sh with the servers it started (QB_TEST_* in the environment):
  python3 bench/escuta.py BUILD_DIR [--rapido]
"""
import os
import resource
import shutil
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "confiabilidade"))
import comum  # noqa: E402

PORTA = 19464 + os.getpid() % 1000


def memoria(pid):
    """(VmRSS, VmHWM) of the process, in MiB."""
    valores = {}
    with open("/proc/%d/status" % pid) as status:
        for linha in status:
            nome, _, resto = linha.partition(":")
            if nome in ("VmRSS", "VmHWM"):
                valores[nome] = int(resto.split()[0]) / 1024.0
    return valores["VmRSS"], valores["VmHWM"]


def zera_pico(pid):
    """Resets the peak resident size (VmHWM) of the process, as the kernel allows."""
    with open("/proc/%d/clear_refs" % pid, "w") as clear:
        clear.write("5")


def conecta():
    return socket.create_connection(("127.0.0.1", PORTA), timeout=10)


def pede(pedido):
    with conecta() as s:
        s.sendall(pedido)
        resposta = b""
        while True:
            bloco = s.recv(65536)
            if not bloco:
                return resposta
            resposta += bloco


def linha_longa(tamanho, estado):
    """Streams a request line of `tamanho` bytes in 64 KiB blocks until the server closes."""
    bloco = b"a" * 65536
    enviados = 0
    try:
        with conecta() as s:
            s.sendall(b"GET /health?x=")
            while enviados < tamanho:
                s.sendall(bloco)
                enviados += len(bloco)
            s.recv(100)
    except OSError:
        pass
    estado.append(enviados)


def tempo_de_importacao(loja, modelo, vezes):
    """Seconds from dropping a copy of `modelo` into the exchange folder until it is gone."""
    tempos = []
    for _ in range(vezes):
        destino = os.path.join(loja.pasta_empresa, os.path.basename(modelo))
        # The copy keeps the modification time: the file is not one a till is still writing.
        shutil.copy2(modelo, destino)
        inicio = time.monotonic()
        while os.path.exists(destino):
            if loja.processo.poll() is not None:
                raise RuntimeError("quibral ended while importing")
            if time.monotonic() - inicio > 120:
                raise RuntimeError("the file was not imported in 120 s")
            time.sleep(0.02)
        tempos.append(time.monotonic() - inicio)
    return tempos


def main():
    build = sys.argv[1]
    rapido = "--rapido" in sys.argv
    vezes = 2 if rapido else 5
    resource.setrlimit(resource.RLIMIT_NOFILE, (8192, 8192))

    loja = comum.Loja(build, "MySQL", travas_proprias=True)
    try:
        with open(os.path.join(loja.programa, "Conexao.ini"), "a", encoding="utf-8") as ini:
            ini.write("[STATUS]\r\nPorta=%d\r\n" % PORTA)
        # A customer file of the prepared tree, kept aside to be dropped again and again.
        modelo_dir = os.path.join(loja.dir, "modelos")
        os.makedirs(modelo_dir)
        cli = sorted(n for n in loja.arquivos() if n.lower().endswith(".cli"))[0]
        modelo = shutil.copy2(os.path.join(loja.pasta_empresa, cli), modelo_dir)

        # As a service: no desktop autostart entry is written.
        ambiente = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        ambiente["XDG_RUNTIME_DIR"] = loja.run
        ambiente["QUIBRAL_DIRETORIO_TRAVAS"] = loja.travas
        import subprocess
        loja.processo = subprocess.Popen([os.path.join(loja.programa, "quibral"), "--headless"], cwd=loja.dir,
                                         env=ambiente, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                         text=True, errors="replace")
        loja._leitor = threading.Thread(target=loja._le_log, args=(loja.processo,), daemon=True)
        loja._leitor.start()
        loja.espera_log("Status HTTP ligado em", 0)
        loja.espera_restarem([loja.ruim])
        pid = loja.processo.pid

        sem = tempo_de_importacao(loja, modelo, vezes)

        ociosas = [conecta() for _ in range(2000)]
        time.sleep(0.5)
        fechadas = 0
        for s in ociosas:
            # A look without waiting: the socket's own timeout mode would wait.
            s.setblocking(False)
            try:
                if s.recv(1, socket.MSG_PEEK) == b"":
                    fechadas += 1
            except BlockingIOError:
                pass
            except OSError:
                fechadas += 1
        com = tempo_de_importacao(loja, modelo, vezes)
        for s in ociosas:
            s.close()

        time.sleep(11)  # the held connections time out
        rss_antes, _ = memoria(pid)
        zera_pico(pid)
        enviados = []
        linha_longa(100 * 1024 * 1024, enviados)
        rss1, pico1 = memoria(pid)
        zera_pico(pid)
        fios = [threading.Thread(target=linha_longa, args=(100 * 1024 * 1024, enviados)) for _ in range(4)]
        for f in fios:
            f.start()
        for f in fios:
            f.join()
        rss4, pico4 = memoria(pid)

        linhas_antes = len(loja.log)
        upgrade = (b"GET /health HTTP/1.1\r\nHost: loja\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
                   b"Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n")
        duracao = 5.0 if rapido else 20.0
        pedidos = [0]
        fim = time.monotonic() + duracao

        def inunda():
            while time.monotonic() < fim:
                try:
                    pede(upgrade)
                    pedidos[0] += 1
                except OSError:
                    pass

        inicio = time.monotonic()
        fios = [threading.Thread(target=inunda) for _ in range(4)]
        for f in fios:
            f.start()
        for f in fios:
            f.join()
        decorrido = time.monotonic() - inicio
        time.sleep(1.5)  # what the listener has to say reaches the log within its next second
        linhas_escritas = [linha for _, linha in loja.log[linhas_antes:]]
        linhas = len(linhas_escritas)

        saude = pede(b"GET /health HTTP/1.1\r\nHost: loja\r\n\r\n").split(b"\r\n", 1)[0].decode()

        def resumo(tempos):
            return "%.2f / %.2f / %.2f" % (min(tempos), sum(tempos) / len(tempos), max(tempos))

        print("### The status listener under hostile clients\n")
        print("MariaDB store, the real program (`quibral --headless`) with `[STATUS]` on; a pass every 5 s.\n")
        print("| measurement | value |")
        print("|---|---|")
        print("| drop to import, no client (min / mean / max of %d) | %s s |" % (vezes, resumo(sem)))
        print("| drop to import, 2,000 idle connections held (min / mean / max of %d) | %s s |" % (vezes, resumo(com)))
        print("| of the 2,000, closed by the listener at once | %d |" % fechadas)
        print("| resident before the long request lines | %.1f MiB |" % rss_antes)
        print("| one 100 MB request line: peak / resident after | %.1f / %.1f MiB |" % (pico1, rss1))
        print("| four at once: peak / resident after | %.1f / %.1f MiB |" % (pico4, rss4))
        print("| bytes of a 100 MB line sent before the listener closed (largest) | %d |" % max(enviados))
        print("| upgrade flood: requests answered in %.0f s (4 clients) | %d (%.0f/s) |" % (decorrido, pedidos[0], pedidos[0] / decorrido))
        print("| upgrade flood: program-log lines | %d (%.2f/s) |" % (linhas, linhas / decorrido))
        print("| `GET /health` afterwards | %s |" % saude)
        for linha in linhas_escritas:
            print("\nProgram-log line written during the flood: `%s`" % linha[:300])
    finally:
        loja.encerra()
        loja.apaga()


if __name__ == "__main__":
    main()
