#pragma once

#include <QIcon>
#include <QPixmap>

/// The program's pictures, drawn at run time (no image files to ship or lose).
namespace Imagens {


/// The setup dialog's logo: a database with a plug, 96 x 224.
QPixmap logoConfiguracao();

/// The pictures of the two server kinds in the setup dialog, 64 x 64.
QPixmap bancoMySQL();
QPixmap bancoFirebird();

/// The program's icon (window and tray): two arrows around a database.
QIcon iconeAplicacao();

/// What an icon or a part of a picture must make noticed.
enum class Selo { Nenhum, Pausado, Falhando };

/// The marks on the parts of the main window's picture.
struct MarcasFundo {
    Selo loja = Selo::Nenhum;
    Selo banco = Selo::Nenhum;
    Selo caixas = Selo::Nenhum;
    bool operator==(const MarcasFundo&) const = default;
};

/// The main window's background: 580 x 280, the store, its database and its tills exchanging
/// files, with a light panel at the bottom for the status texts. A part with a mark carries a
/// badge at its upper right corner: red with "!" when failing, amber with "||" when paused.
QPixmap fundoPrincipal(const MarcasFundo& marcas = {});
/// The program's icon greyed under a badge: red with "!" when failing, amber with "||" when the
/// passes are paused; the plain icon for `Selo::Nenhum`.
QIcon iconeBandeja(Selo selo);

}  // namespace Imagens
