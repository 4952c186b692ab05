#pragma once

#include <optional>
#include <vector>

class ContextoArquivo;

/// Which products exist, for a file of many PRODUTO records: instead of one lookup per record,
/// every key of the table is read in one statement once the file has asked for enough of them,
/// in the file's transaction (so it answers as the lookups would), and the file's own inserts
/// are added as they go. It belongs to one file and is forgotten with it.
class ProdutosExistentes {
public:
    /// Whether product `id` exists; empty when the database is to be asked (outside a file's
    /// transaction, for a small file, or when the keys could not be read at once).
    std::optional<bool> existe(ContextoArquivo& arquivo, int id);

    /// Product `id` was inserted by the file.
    void inserido(int id);

private:
    // A small file asks record by record; a key beyond 16 million would make the map (one bit
    // per key) too large, and the file then asks record by record too.
    static constexpr int kConsultasAntesDeLer = 256;
    static constexpr int kMaiorChave = 1 << 24;

    void le(ContextoArquivo& arquivo);

    int m_consultas = 0;
    bool m_carregado = false;
    bool m_desistiu = false;
    std::vector<bool> m_existe;
};
