#pragma once

#include <QString>

/// "Conexao.ini" in the executable folder: the kind of database server and the served company.
/// Read afresh at every call, so a change takes effect at the next connection tick.
class ConfiguracaoConexao {
public:
    /// [SGBD] BDBalcao, upper-cased: "MYSQL", "FIREBIRD" or anything else (default empty).
    static QString bdBalcao();
    /// [SGBD] BD, as written (read by the setup dialog, used by nothing).
    static QString bd();
    /// [EMPRESA_UNICA] CODEMPRESA, upper-cased (default "1").
    static QString codEmpresa();

    static QString caminhoArquivo();
};
