#include "platform/DataCurta.h"

namespace {

/// A cursor over the text with the class library's scanning steps.
class Leitor {
public:
    explicit Leitor(QStringView texto) : m_texto(texto) {}

    void pulaBrancos()
    {
        while (m_pos < m_texto.size() && m_texto[m_pos] == u' ')
            ++m_pos;
    }

    /// Blanks, then decimal digits while the value read is below 1000.
    bool numero(int& valor, int& digitos)
    {
        pulaBrancos();
        qsizetype i = m_pos;
        int n = 0;
        while (i < m_texto.size() && m_texto[i] >= u'0' && m_texto[i] <= u'9' && n < 1000) {
            n = n * 10 + (m_texto[i].unicode() - u'0');
            ++i;
        }
        if (i == m_pos)
            return false;
        digitos = static_cast<int>(i - m_pos);
        m_pos = i;
        valor = n;
        return true;
    }

    /// Blanks, then the character `c` when it is there.
    bool caractere(QChar c)
    {
        pulaBrancos();
        if (m_pos < m_texto.size() && m_texto[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    bool noFim() const { return m_pos >= m_texto.size(); }

private:
    QStringView m_texto;
    qsizetype m_pos = 0;
};

constexpr int kJanelaAnoDoisDigitos = 50;

}  // namespace

std::optional<QDate> LeDataCurta(QStringView texto, int anoCorrente)
{
    Leitor leitor(texto);
    int dia = 0;
    int mes = 0;
    int digitosDia = 0;
    int digitosMes = 0;
    if (!leitor.numero(dia, digitosDia) || !leitor.caractere(u'/') || !leitor.numero(mes, digitosMes))
        return std::nullopt;

    int ano = anoCorrente;
    if (leitor.caractere(u'/')) {
        int digitosAno = 0;
        if (!leitor.numero(ano, digitosAno))
            return std::nullopt;
        if (digitosAno <= 2) {
            const int baseSeculo = anoCorrente - kJanelaAnoDoisDigitos;
            ano += baseSeculo / 100 * 100;
            if (ano < baseSeculo)
                ano += 100;
        }
    }
    leitor.caractere(u'/');
    leitor.pulaBrancos();
    if (!leitor.noFim())
        return std::nullopt;
    if (ano < 1 || ano > 9999 || !QDate::isValid(ano, mes, dia))
        return std::nullopt;
    return QDate(ano, mes, dia);
}
