// The text routines under the reading loop: the field splitter with any delimiter, the
// Windows-1252 decoding and encoding, and the store's short date form.
#include "ApoioFuzz.h"

#include "persistence/Biblioteca.h"
#include "platform/DataCurta.h"

#include <QDate>

#include <optional>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    iniciaFuzz();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    if (tamanho < 1 || tamanho > 8192)
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));

    // Windows-1252: one character per byte, never a surrogate, and back to the same bytes.
    const QString texto = decodificaWindows1252(bytes);
    EXIGE(texto.size() == bytes.size(), texto);
    for (const QChar c : texto)
        EXIGE(!c.isSurrogate(), texto);
    EXIGE(codificaWindows1252(texto) == bytes.toByteArray(), texto);
    // Any Unicode text: one byte per character; what the code page holds comes back.
    const QString unicode = QString::fromUtf8(bytes);
    const QByteArray codificado = codificaWindows1252(unicode);
    EXIGE(codificado.size() == unicode.size(), unicode);
    const QString devolvido = decodificaWindows1252(codificado);
    for (qsizetype i = 0; i < unicode.size(); ++i)
        EXIGE(devolvido[i] == unicode[i] || devolvido[i] == u'?', unicode);

    // The splitter: the first byte picks the delimiter's length (0 to 3), taken from the text.
    const int largura = dados[0] % 4;
    const QString delimitador = texto.mid(1, largura);
    const QString original = texto.mid(1 + largura);
    QString linha = original;
    const QString campo = ExtraiCampo(delimitador, linha);
    const qsizetype achado = delimitador.isEmpty() ? -1 : original.indexOf(delimitador);
    if (achado < 0) {
        EXIGE(campo.isEmpty() && linha == original, original);
    } else {
        EXIGE(campo == original.left(achado), original);
        EXIGE(linha == original.mid(achado + 1), original);
        EXIGE(campo + original.at(achado) + linha == original, original);
    }

    // Dates in the store's short form: a date read is a real date, and its own text reads back.
    for (const int anoCorrente : {2026, 1, 9999}) {
        const std::optional<QDate> data = LeDataCurta(texto, anoCorrente);
        if (!data)
            continue;
        EXIGE(data->isValid() && data->year() >= 1 && data->year() <= 9999, texto);
        EXIGE(LeDataCurta(data->toString(QStringLiteral("dd/MM/yyyy")), anoCorrente) == data, texto);
    }
    EXIGE(DataValida(texto) == LeDataCurta(texto, QDate::currentDate().year()).has_value(), texto);
    return 0;
}
