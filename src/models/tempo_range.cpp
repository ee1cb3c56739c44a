#include "models/tempo_range.h"

namespace quorvel {

std::optional<int> fileTempo(int tempo, std::optional<int> multiplier)
{
    const int factor = multiplier.value_or(1);
    int product = 0;
    if (factor < 1 || __builtin_mul_overflow(tempo, factor, &product))
        return std::nullopt;
    return product;
}

QList<int> expandTempoRange(const QList<int>& lowestHighest, int step)
{
    QList<int> tempos;
    if (lowestHighest.size() != 2 || step <= 0)
        return tempos;
    // 64-bit so that a range ending near the int limit cannot overflow into an endless loop.
    for (qint64 tempo = lowestHighest[0]; tempo <= lowestHighest[1]; tempo += step)
        tempos.append(int(tempo));
    return tempos;
}

QList<int> expandLayerTempoRange(const std::optional<QList<int>>& lowestHighest, std::optional<int> step)
{
    if (!lowestHighest || !step)
        return {};
    return expandTempoRange(*lowestHighest, *step);
}

} // namespace quorvel
