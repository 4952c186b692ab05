#include "importing/EstadoImportacao.h"

TEstadoImportacao& TEstadoImportacao::instancia()
{
    static TEstadoImportacao estado;
    return estado;
}
