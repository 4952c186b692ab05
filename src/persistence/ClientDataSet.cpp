#include "persistence/ClientDataSet.h"

#include "platform/Erro.h"

#include <algorithm>
#include <numeric>

namespace {

bool mesmoNome(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

/// Order of two values of the same field kind; an empty value comes first.
int comparaValores(const QVariant& a, const QVariant& b, TFieldType tipo)
{
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    switch (tipo) {
    case ftString:
        return a.toString().compare(b.toString());
    case ftInteger: {
        const int x = a.toInt(), y = b.toInt();
        return (x > y) - (x < y);
    }
    case ftFloat: {
        const double x = a.toDouble(), y = b.toDouble();
        return (x > y) - (x < y);
    }
    case ftDateTime: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return (x > y) - (x < y);
    }
    case ftBoolean:
        return int(a.toBool()) - int(b.toBool());
    }
    return 0;
}

}  // namespace

// ---- Definitions -----------------------------------------------------------------------------

void TFieldDefs::Add(const QString& nome, TFieldType tipo, int tamanho)
{
    if (nome.isEmpty())
        throw Erro(QStringLiteral("Um campo precisa de nome"));
    if (IndexOf(nome) >= 0)
        throw Erro(QStringLiteral("O campo \"%1\" já está definido").arg(nome));
    // The class library's text field is 20 characters wide unless told otherwise.
    constexpr int kLarguraTextoPadrao = 20;
    m_defs.push_back(TFieldDef{nome, tipo, tipo == ftString && tamanho <= 0 ? kLarguraTextoPadrao : tamanho});
}

int TFieldDefs::IndexOf(const QString& nome) const
{
    for (std::size_t i = 0; i < m_defs.size(); ++i) {
        if (mesmoNome(m_defs[i].Name, nome))
            return static_cast<int>(i);
    }
    return -1;
}

void TIndexDefs::Add(const QString& nome, const QString& campos)
{
    if (nome.isEmpty())
        throw Erro(QStringLiteral("Um índice precisa de nome"));
    if (Find(nome))
        throw Erro(QStringLiteral("O índice \"%1\" já está definido").arg(nome));
    m_defs.push_back(TIndexDef{nome, campos});
}

const TIndexDef* TIndexDefs::Find(const QString& nome) const
{
    for (const TIndexDef& def : m_defs) {
        if (mesmoNome(def.Name, nome))
            return &def;
    }
    return nullptr;
}

// ---- Table -----------------------------------------------------------------------------------

TClientDataSet::TClientDataSet(const QString& nome) : m_nome(nome) {}

TClientDataSet::~TClientDataSet() = default;

void TClientDataSet::exigeAberta(const char* operacao) const
{
    if (!Active())
        throw Erro(QStringLiteral("%1: a tabela em memória está fechada (%2)")
                       .arg(m_nome.isEmpty() ? QStringLiteral("Tabela") : m_nome, QLatin1String(operacao)));
}

std::vector<int> TClientDataSet::colunasDoIndice(const QString& nome) const
{
    const TIndexDef* def = IndexDefs.Find(nome);
    if (!def)
        throw Erro(QStringLiteral("%1: o índice \"%2\" não está definido").arg(m_nome, nome));
    std::vector<int> colunas;
    for (const QString& campo : def->Fields.split(u';', Qt::SkipEmptyParts)) {
        const QString nomeCampo = campo.trimmed();
        const TField* f = FindField(nomeCampo);
        if (!f)
            throw Erro(QStringLiteral("%1: o índice \"%2\" cita o campo \"%3\", que não existe")
                           .arg(m_nome, nome, nomeCampo));
        colunas.push_back(f->Index());
    }
    return colunas;
}

void TClientDataSet::reordena()
{
    m_ordem.resize(m_linhas.size());
    std::iota(m_ordem.begin(), m_ordem.end(), std::size_t{0});
    if (m_indice.isEmpty())
        return;
    const std::vector<int> colunas = colunasDoIndice(m_indice);
    std::stable_sort(m_ordem.begin(), m_ordem.end(), [&](std::size_t a, std::size_t b) {
        for (int c : colunas) {
            const int r = comparaValores(m_linhas[a][c], m_linhas[b][c], m_campos[c]->DataType());
            if (r != 0)
                return r < 0;
        }
        return false;
    });
}

void TClientDataSet::posicionaNaLinha(std::size_t linha)
{
    const auto achada = std::find(m_ordem.begin(), m_ordem.end(), linha);
    m_atual = achada == m_ordem.end() ? -1 : static_cast<int>(achada - m_ordem.begin());
}

void TClientDataSet::setIndexName(const QString& nome)
{
    if (!Active()) {
        m_indice = nome;
        return;
    }
    if (!nome.isEmpty())
        colunasDoIndice(nome);  // raises before anything changes
    postaPendente();
    const bool temAtual = m_atual >= 0;
    const std::size_t linhaAtual = temAtual ? m_ordem[m_atual] : 0;
    m_indice = nome;
    reordena();
    if (temAtual)
        posicionaNaLinha(linhaAtual);
}

void TClientDataSet::CreateDataSet()
{
    if (Active())
        throw Erro(QStringLiteral("%1: a tabela em memória já está aberta").arg(m_nome));
    if (FieldDefs.Count() == 0)
        throw Erro(QStringLiteral("%1: a tabela em memória não tem campos definidos").arg(m_nome));
    for (int i = 0; i < FieldDefs.Count(); ++i)
        m_campos.push_back(std::unique_ptr<TField>(new TField(*this, FieldDefs[i], i)));
    if (!m_indice.isEmpty()) {
        try {
            colunasDoIndice(m_indice);
        } catch (const Erro&) {
            m_campos.clear();
            throw;
        }
    }
    m_estado = dsBrowse;
    m_atual = -1;
    m_eof = m_bof = true;
}

void TClientDataSet::Close()
{
    m_estado = dsInactive;
    m_campos.clear();
    m_linhas.clear();
    m_ordem.clear();
    m_buffer.clear();
    m_atual = -1;
    m_eof = m_bof = true;
}

TField& TClientDataSet::Fields(int indice) const
{
    if (indice < 0 || indice >= FieldCount())
        throw Erro(QStringLiteral("%1: não há campo na posição %2").arg(m_nome).arg(indice));
    return *m_campos[indice];
}

TField* TClientDataSet::FindField(const QString& nome) const
{
    for (const auto& campo : m_campos) {
        if (mesmoNome(campo->FieldName(), nome))
            return campo.get();
    }
    return nullptr;
}

TField& TClientDataSet::FieldByName(const QString& nome) const
{
    if (TField* campo = FindField(nome))
        return *campo;
    throw Erro(QStringLiteral("%1: o campo \"%2\" não existe").arg(m_nome.isEmpty() ? QStringLiteral("Tabela") : m_nome,
                                                                      nome));
}

const QVariant& TClientDataSet::valorAtual(int campo) const
{
    static const QVariant nulo;
    if (m_estado == dsEdit || m_estado == dsInsert)
        return m_buffer[campo];
    if (m_estado == dsBrowse && m_atual >= 0)
        return m_linhas[m_ordem[m_atual]][campo];
    return nulo;
}

void TClientDataSet::escreveAtual(int campo, const QVariant& valor)
{
    if (m_estado != dsEdit && m_estado != dsInsert)
        throw Erro(QStringLiteral("%1: o campo \"%2\" só pode ser alterado depois de Append ou Edit")
                       .arg(m_nome.isEmpty() ? QStringLiteral("Tabela") : m_nome, m_campos[campo]->FieldName()));
    m_buffer[campo] = valor;
}

void TClientDataSet::postaPendente()
{
    if (m_estado == dsEdit || m_estado == dsInsert)
        Post();
}

void TClientDataSet::Append()
{
    exigeAberta("Append");
    postaPendente();
    m_buffer.assign(m_campos.size(), QVariant());
    m_estado = dsInsert;
}

void TClientDataSet::Edit()
{
    exigeAberta("Edit");
    if (m_estado == dsEdit || m_estado == dsInsert)
        return;
    if (m_atual < 0) {
        Append();
        return;
    }
    m_buffer = m_linhas[m_ordem[m_atual]];
    m_estado = dsEdit;
}

void TClientDataSet::Post()
{
    exigeAberta("Post");
    if (!m_indice.isEmpty())
        colunasDoIndice(m_indice);  // an index whose definition went away fails before any change
    std::size_t linha = 0;
    if (m_estado == dsInsert) {
        m_linhas.push_back(std::move(m_buffer));
        linha = m_linhas.size() - 1;
    } else if (m_estado == dsEdit) {
        linha = m_ordem[m_atual];
        m_linhas[linha] = std::move(m_buffer);
    } else {
        throw Erro(QStringLiteral("%1: não há linha em edição ou inclusão para gravar").arg(m_nome));
    }
    m_buffer.clear();
    m_estado = dsBrowse;
    reordena();
    posicionaNaLinha(linha);
    m_eof = m_bof = false;
}

void TClientDataSet::Cancel()
{
    if (m_estado != dsEdit && m_estado != dsInsert)
        return;
    m_buffer.clear();
    m_estado = dsBrowse;
}

void TClientDataSet::Delete()
{
    exigeAberta("Delete");
    if (m_estado == dsInsert) {
        Cancel();
        return;
    }
    Cancel();
    if (m_atual < 0)
        throw Erro(QStringLiteral("%1: não há linha para excluir").arg(m_nome));
    if (!m_indice.isEmpty())
        colunasDoIndice(m_indice);
    const int posicao = m_atual;
    m_linhas.erase(m_linhas.begin() + static_cast<std::ptrdiff_t>(m_ordem[posicao]));
    reordena();
    const int total = RecordCount();
    m_atual = std::min(posicao, total - 1);
    m_eof = m_bof = total == 0;
}

void TClientDataSet::EmptyDataSet()
{
    exigeAberta("EmptyDataSet");
    Cancel();
    m_linhas.clear();
    m_ordem.clear();
    m_atual = -1;
    m_eof = m_bof = true;
}

void TClientDataSet::First()
{
    exigeAberta("First");
    postaPendente();
    m_atual = m_linhas.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_linhas.empty();
}

void TClientDataSet::Last()
{
    exigeAberta("Last");
    postaPendente();
    m_atual = static_cast<int>(m_linhas.size()) - 1;
    m_eof = true;
    m_bof = m_linhas.empty();
}

void TClientDataSet::Next()
{
    exigeAberta("Next");
    postaPendente();
    if (m_eof)
        return;
    m_bof = false;
    if (m_atual + 1 < RecordCount())
        ++m_atual;
    else
        m_eof = true;
}

void TClientDataSet::Prior()
{
    exigeAberta("Prior");
    postaPendente();
    if (m_bof)
        return;
    m_eof = false;
    if (m_atual > 0)
        --m_atual;
    else
        m_bof = true;
}

bool TClientDataSet::Eof() const
{
    return !Active() || m_eof;
}

bool TClientDataSet::Bof() const
{
    return !Active() || m_bof;
}

int TClientDataSet::RecordCount() const
{
    return static_cast<int>(m_linhas.size());
}

int TClientDataSet::RecNo() const
{
    if (m_estado != dsBrowse && m_estado != dsEdit)
        return 0;
    return m_atual + 1;
}
