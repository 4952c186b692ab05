#pragma once

#include <QString>

/// The settings file "Conexao.ini" in the executable folder: the kind of database server and the
/// served company, and the optional monitoring listener. Read afresh at every call, so a change takes effect at
/// the next connection tick (the listener is set up once, at start).
class ConexaoIni {
public:
    /// [STATUS]: the HTTP listener of health and metrics, off unless `Porta` is set.
    struct Status {
        bool ligado = false;
        QString endereco;  ///< [STATUS] Endereco, default "127.0.0.1"; an IP address
        quint16 porta = 0; ///< [STATUS] Porta
        QString problema;  ///< why a [STATUS] that was written is not used; empty otherwise
    };

    /// [SGBD] BDBalcao, upper-cased: "MYSQL", "FIREBIRD" or anything else (default empty).
    static QString bdBalcao();
    /// [SGBD] BD, as written (read by the setup dialog, used by nothing).
    static QString bd();
    /// [EMPRESA_UNICA] CODEMPRESA, upper-cased (default "1").
    static QString codEmpresa();

    static Status status();

    static QString caminhoArquivo();
};
