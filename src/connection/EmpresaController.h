#pragma once

#include <QString>

#include <memory>

class TClientDataSet;
class TEmpresaVO;

/// Company queries that fill the data module's in-memory tables through the mapper's queries.
/// Class operations only. The three queries of the company load swallow their errors (a
/// program-log line is left): the table then holds what was copied before the error.
class TEmpresaController {
public:
    TEmpresaController() = delete;

    /// Companies matching the filter ("*" is a wildcard) into CDSEmpresa (CDSLookup when
    /// `pLookup`). False when the query failed.
    static bool Consulta(const QString& pFiltro, int pPagina, bool pLookup);
    /// Configuration rows into CDSConfiguracao (CDSLookup when `pLookup`).
    static bool ConsultaConfiguracao(const QString& pFiltro, int pPagina, bool pLookup);
    /// Parameter rows, joined with the company, into CDSParametros (CDSLookup when `pLookup`).
    static bool ConsultaParametros(const QString& pFiltro, int pPagina, bool pLookup);

    /// True when "select ID from EMPRESA where ID=<n>" could be run, whether or not a row came.
    static bool ConsultaIdEmpresa(int Empresa);
    /// Inserts the company, then reads it back into CDSEmpresa; failures reach the alerts.
    static void Insere(const TEmpresaVO& empresa);
    static void Altera(const TEmpresaVO& empresa, const QString& pFiltro, int pPagina);
    static void Exclui(int Id);
    /// The first company matching the filter, or nullptr.
    static std::unique_ptr<TEmpresaVO> ConsultaObjeto(const QString& pFiltro);
    /// `Consulta` restricted to the served company.
    static bool CargaEmpresa(const QString& pFiltro, int pPagina);
    static TClientDataSet* GetDataSet();
    static void SetDataSet(TClientDataSet* tabela);
};
