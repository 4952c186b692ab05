#!/usr/bin/env python3
"""A TCP relay on loopback: revezamento.py LISTEN_PORT TARGET_PORT.

The desktop check points the program at it and kills it to take the database away from the
program (and starts it again to bring it back) without touching the database server itself.
"""
import socket
import sys
import threading


def copia(origem, destino):
    try:
        while True:
            dados = origem.recv(65536)
            if not dados:
                break
            destino.sendall(dados)
    except OSError:
        pass
    finally:
        for s in (origem, destino):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


def main():
    escuta, alvo = int(sys.argv[1]), int(sys.argv[2])
    servidor = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    servidor.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    servidor.bind(("127.0.0.1", escuta))
    servidor.listen(64)
    while True:
        cliente, _ = servidor.accept()
        try:
            banco = socket.create_connection(("127.0.0.1", alvo))
        except OSError:
            cliente.close()
            continue
        for a, b in ((cliente, banco), (banco, cliente)):
            threading.Thread(target=copia, args=(a, b), daemon=True).start()


if __name__ == "__main__":
    main()
