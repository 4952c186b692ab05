#pragma once

class TProdutoLocalVO;
class TSQLConnection;

// The class library's routine that the stock rules call before they move a location's stock.

/// Makes sure PRODUTO_LOCAL has a row for the company, location, product, size and colour of
/// `produtoLocal`: true when it inserted one (stock and order point 0), false when the row
/// already existed or anything failed. A failure is not raised outside a file: its two texts go
/// to the connection's alerts. Inside a file's transaction the row is part of the file's stock
/// move, so a failure also ends that transaction and raises `FalhaDoArquivo`.
bool GaranteProdutoLocal(TSQLConnection& conexao, const TProdutoLocalVO& produtoLocal);
