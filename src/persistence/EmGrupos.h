#pragma once

#include <cstddef>

/// The sizes in which rows go many to a statement, from the largest: halving from one size to
/// the next, a handful of statement texts (each prepared once) serve any number of rows, and a
/// remainder takes at most one statement per size.
inline constexpr std::size_t kTamanhosDeGrupo[] = {32, 16, 8, 4, 2, 1};

/// Calls `envia(de, ate)` over the items [0, total) in consecutive groups, each as large as
/// `tamanhos` allows (taken from the first, the largest; the last must be 1).
template <typename Tamanhos, typename Envia>
void emGrupos(std::size_t total, const Tamanhos& tamanhos, Envia&& envia)
{
    std::size_t feitas = 0;
    for (const auto tamanho : tamanhos) {
        const auto n = static_cast<std::size_t>(tamanho);
        while (total - feitas >= n) {
            envia(feitas, feitas + n);
            feitas += n;
        }
    }
}
