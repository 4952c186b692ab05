// Every record layout filling its value object, and the record fillers that need no database
// (order items, transfer items, addresses, people without a store to look them up in). The
// input picks the layout and the first field to read; the rest is the record after its tag.
// Each property must then hold exactly the conversion of its own field, split off by a plain
// splitter written here, and the value text the mapper writes must read back to the value.
#include "ApoioFuzz.h"

#include "importing/ConversaoCampo.h"
#include "importing/ImportaController.h"
#include "importing/LayoutsCadastro.h"
#include "importing/LayoutsMovimento.h"
#include "persistence/ValorTexto.h"
#include "persistence/VO.h"
#include "platform/Erro.h"
#include "schema/GrupoTributarioVO.h"
#include "schema/GrupoVO.h"
#include "schema/ItensMovInternaVO.h"
#include "schema/MovInternaVO.h"
#include "schema/OrcamentoPedidoVendaCabVO.h"
#include "schema/OrcamentoPedidoVendaDetVO.h"
#include "schema/PessoaEnderecoVO.h"
#include "schema/PessoaVO.h"
#include "schema/ProdutoEmpresaVO.h"
#include "schema/ProdutoVO.h"
#include "schema/TotalTipoPgtoVO.h"
#include "session/TSQLConnection.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

namespace {

/// A layout, the class it fills, and how the system fills it. `fields` of the filler are
/// taken off from `pula` on (the fields before it are the filler's own).
struct Alvo {
    const char* nome;
    const TLayout& (*layout)();
    const TDescritor& (*descritor)();
    /// Fills a new object from `tupla` for the file `arquivo`; nullptr when the record fails. Null
    /// function: the layout is applied directly.
    std::function<std::unique_ptr<TVO>(ContextoArquivo&, QString&)> preenchedor;
    int pula = 0;
    /// The filler makes the whole record rest the log text before reading it (movement records).
    bool textoLogDoResto = false;
};

template <typename VO, typename F>
std::function<std::unique_ptr<TVO>(ContextoArquivo&, QString&)> via(F f)
{
    return [f](ContextoArquivo& arquivo, QString& tupla) -> std::unique_ptr<TVO> { return f(arquivo, tupla); };
}

const std::vector<Alvo>& alvos()
{
    static const std::vector<Alvo> lista = {
        {"PEDIDO", &layoutPedido, &TOrcamentoPedidoVendaCabVO::descritor, {}},
        {"PEDIDO_ITEM", &layoutPedidoItem, &TOrcamentoPedidoVendaDetVO::descritor,
         via<TOrcamentoPedidoVendaDetVO>(&TImportaController::PreencheObjetoDetalhePedido), 0, true},
        {"PEDIDO_PGTO", &layoutPedidoPgto, &TTotalTipoPgtoVO::descritor, {}},
        {"TRANSF", &layoutTransf, &TMovInternaVO::descritor, {}},
        {"TRANSFDET", &layoutTransfDet, &TItensMovInternaVO::descritor,
         via<TItensMovInternaVO>(&TImportaController::PreencheObjetoTransfDetalhe), 1, true},
        {"PRODUTO", &layoutProduto, &TProdutoVO::descritor, {}},
        {"PRODUTO_EMPRESA", &layoutProdutoEmpresa, &TProdutoEmpresaVO::descritor, {}},
        {"GRUPO", &layoutGrupo, &TGrupoVO::descritor, {}},
        {"GRUPO_TRIB", &layoutGrupoTributario, &TGrupoTributarioVO::descritor, {}},
        {"PESSOA", &layoutPessoa, &TPessoaVO::descritor, via<TPessoaVO>(&TImportaController::PreecheObjetoPessoa)},
        {"PESSOA_ENDERECO", &layoutPessoaEndereco, &TPessoaEnderecoVO::descritor,
         via<TPessoaEnderecoVO>(&TImportaController::PreecheObjetoEndereco)},
    };
    return lista;
}

/// The fields of a record rest, by the grammar: each ends at a "|"; a field whose "|" is
/// missing reads empty, and so does every later one.
QStringList campos(const QString& tupla, int quantos)
{
    QStringList lista;
    qsizetype inicio = 0;
    for (int i = 0; i < quantos; ++i) {
        const qsizetype fim = tupla.indexOf(u'|', inicio);
        if (fim < 0) {
            lista << QString();
            inicio = tupla.size() + 1;
            continue;
        }
        lista << tupla.mid(inicio, fim - inicio);
        inicio = fim + 1;
    }
    return lista;
}

const TPropriedade& propriedadeDaColuna(const TDescritor& classe, const char* coluna)
{
    const QString nome = QString::fromLatin1(coluna);
    for (const TPropriedade& p : classe.Propriedades) {
        if ((p.id() && p.id()->NameField == nome) || (p.coluna() && p.coluna()->Name == nome))
            return p;
    }
    falhaFuzz("layout column without property", nome);
}

/// The value a property must hold after its field went through `campo`'s conversion.
void confere(const TPropriedade& p, const TVO& objeto, const QVariant& convertido, const QString& campo)
{
    const QVariant lido = p.Le(objeto);
    switch (p.Tipo) {
    case TTipoValor::Inteiro:
        EXIGE(convertido.typeId() == QMetaType::Int, p.Nome + QStringLiteral(": a non-integer conversion into an integer"));
        EXIGE(lido.toInt() == convertido.toInt(), p.Nome + QStringLiteral(" <- ") + campo);
        break;
    case TTipoValor::Flutuante:
        EXIGE(convertido.typeId() == QMetaType::Double, p.Nome + QStringLiteral(": a non-decimal conversion into a decimal"));
        EXIGE(lido.toDouble() == convertido.toDouble() && std::isfinite(lido.toDouble()), p.Nome + QStringLiteral(" <- ") + campo);
        break;
    case TTipoValor::Texto:
        EXIGE(convertido.typeId() == QMetaType::QString, p.Nome + QStringLiteral(": a number into a text"));
        EXIGE(lido.toString() == campo, p.Nome + QStringLiteral(" <- ") + campo);
        break;
    default:
        falhaFuzz("property of an unexpected kind", p.Nome);
    }
}

/// The value text the mapper writes for a decimal must read back to the value (15 digits).
void confereTexto(const TPropriedade& p, const TVO& objeto)
{
    const QString texto = TextoDaPropriedade(p, objeto);
    if (p.Tipo != TTipoValor::Flutuante)
        return;
    const double valor = p.Le(objeto).toDouble();
    const QByteArray ascii = texto.toLatin1();
    char* fim = nullptr;
    const double relido = std::strtod(ascii.constData(), &fim);
    EXIGE(fim == ascii.constData() + ascii.size(), p.Nome + QStringLiteral(": value text ") + texto);
    const double erro = std::fabs(relido - valor);
    EXIGE(erro <= std::fabs(valor) * 1e-14 || (valor == 0 && relido == 0) ||
              (std::fabs(valor) < 1e-300 && erro < 1e-300),
          p.Nome + QStringLiteral(": ") + texto + QStringLiteral(" for %1").arg(valor, 0, 'g', 17));
}

// The connection of the files the fillers get: never configured nor opened, so a lookup a filler
// makes (the person of a document) fails as it would with the store out of reach. Never
// destroyed: at exit Qt's SQL registry may be gone before the statics of this file.
TSQLConnection* semBanco = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    iniciaFuzz();
    semBanco = new TSQLConnection(QStringLiteral("SemBanco"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    if (tamanho < 2)
        return 0;
    const Alvo& alvo = alvos()[dados[0] % alvos().size()];
    const TLayout& layout = alvo.layout();
    const int totalCampos = static_cast<int>(layout.campos().size());
    const QString original = textoDaEntrada(dados + 2, tamanho - 2);

    // What the record must give, field by field: the converted value, or the record fails.
    const QStringList textos = campos(original, alvo.pula + totalCampos);
    bool deveFalhar = false;
    std::vector<QVariant> convertidos;
    const int primeiro = alvo.preenchedor ? 0 : dados[1] % 3;  // a filler that read the first fields itself
    for (int i = primeiro; i < totalCampos && !deveFalhar; ++i) {
        // The direct fill from `primeiro` reads the record's first field into layout field `primeiro`.
        const QString& texto = textos[alvo.pula + i - primeiro];
        try {
            convertidos.push_back(converteCampo(texto, layout.campos()[i]));
        } catch (const Erro&) {
            deveFalhar = true;
        }
    }

    std::unique_ptr<TVO> objeto;
    QString tupla = original;
    if (alvo.preenchedor) {
        ContextoArquivo arquivo(*semBanco, ContextoEmpresa{}, QString());
        objeto = alvo.preenchedor(arquivo, tupla);
        EXIGE(!alvo.textoLogDoResto || arquivo.TextoLog == original,
              QStringLiteral("%1: log text is not the record").arg(QLatin1String(alvo.nome)));
        EXIGE(deveFalhar == !objeto, QStringLiteral("%1 filler: failed %2, expected %3")
                                         .arg(QLatin1String(alvo.nome)).arg(!objeto).arg(deveFalhar));
    } else {
        objeto = alvo.descritor().Cria();
        bool falhou = false;
        try {
            layout.preenche(*objeto, tupla, static_cast<std::size_t>(primeiro));
        } catch (const Erro&) {
            falhou = true;
        }
        EXIGE(falhou == deveFalhar, QStringLiteral("%1: failed %2, expected %3").arg(QLatin1String(alvo.nome)).arg(falhou).arg(deveFalhar));
        if (falhou)
            objeto.reset();
    }
    if (!objeto)
        return 0;

    const TDescritor& classe = alvo.descritor();
    for (int i = primeiro; i < totalCampos; ++i) {
        const TCampo& campo = layout.campos()[i];
        const QString coluna = QString::fromLatin1(campo.coluna);
        // Set by the fillers themselves after the layout: the sender's key kept as text, the
        // synchronised mark, and the keys the store gives.
        if (alvo.preenchedor && (coluna == u"ID" || coluna == u"ID_KLOV" || coluna == u"SINCRONIZADO"))
            continue;
        // A column named twice in a layout (the UID of the movement records) holds its last field.
        bool repetida = false;
        for (int j = i + 1; j < totalCampos; ++j)
            repetida = repetida || coluna == QLatin1String(layout.campos()[j].coluna);
        if (repetida)
            continue;
        confere(propriedadeDaColuna(classe, campo.coluna), *objeto, convertidos[i - primeiro],
                textos[alvo.pula + i - primeiro]);
    }
    for (const TPropriedade& p : classe.Propriedades)
        confereTexto(p, *objeto);
    return 0;
}
