#pragma once

#include <QString>

/// The folder of the executable, with a trailing '/': where "Conexao.ini", the parameter files
/// and the work folder "Script" live.
QString PastaDoExecutavel();

/// Points `PastaDoExecutavel` elsewhere (tests, tools); an empty text restores the real folder.
void DefinePastaDoExecutavel(const QString& pasta);
