#pragma once

#include <QString>

#include <memory>

class TClientDataSet;
class TEmpresaVO;
class TFDataModule;

/// Company queries that fill the in-memory tables of the data module it is given, through the
/// mapper's queries. The three queries of the company load swallow their errors (a
/// program-log line is left): the table then holds what was copied before the error. A failed
/// write is announced through the alerts of the data module's connection.
class TEmpresaController {
public:
    explicit TEmpresaController(TFDataModule& dataModule) : m_dm(dataModule) {}

    /// Companies matching the filter ("*" is a wildcard) into CDSEmpresa (CDSLookup when
    /// `pLookup`). False when the query failed.
    bool Consulta(const QString& pFiltro, int pPagina, bool pLookup);
    /// Configuration rows into CDSConfiguracao (CDSLookup when `pLookup`).
    bool ConsultaConfiguracao(const QString& pFiltro, int pPagina, bool pLookup);
    /// Parameter rows, joined with the company, into CDSParametros (CDSLookup when `pLookup`).
    bool ConsultaParametros(const QString& pFiltro, int pPagina, bool pLookup);

    /// True when "select ID from EMPRESA where ID=<n>" could be run, whether or not a row came.
    bool ConsultaIdEmpresa(int Empresa);
    /// Inserts the company, then reads it back into CDSEmpresa; failures reach the alerts.
    void Insere(const TEmpresaVO& empresa);
    void Altera(const TEmpresaVO& empresa, const QString& pFiltro, int pPagina);
    void Exclui(int Id);
    /// The first company matching the filter, or nullptr.
    std::unique_ptr<TEmpresaVO> ConsultaObjeto(const QString& pFiltro);
    /// `Consulta` restricted to the served company.
    bool CargaEmpresa(const QString& pFiltro, int pPagina);
    TClientDataSet* GetDataSet() const { return m_tabela; }
    void SetDataSet(TClientDataSet* tabela) { m_tabela = tabela; }

private:
    TFDataModule& m_dm;
    TClientDataSet* m_tabela = nullptr;
};
