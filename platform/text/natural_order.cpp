#include "natural_order.h"

#include <QChar>

namespace tessaro {

namespace {

QStringView digitRun(QStringView text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    return text.mid(from, end - from);
}

// A run without its leading zeros, one digit kept: compared by length, then
// digit by digit, the run's value never overflows anything.
QStringView withoutLeadingZeros(QStringView run)
{
    while (run.size() > 1 && run.front() == u'0')
        run = run.mid(1);
    return run;
}

} // namespace

int naturalCompare(QStringView a, QStringView b, Qt::CaseSensitivity sensitivity)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            const QStringView fullA = digitRun(a, i);
            const QStringView fullB = digitRun(b, j);
            const QStringView runA = withoutLeadingZeros(fullA);
            const QStringView runB = withoutLeadingZeros(fullB);
            if (runA.size() != runB.size())
                return runA.size() < runB.size() ? -1 : 1;
            if (const int order = runA.compare(runB); order != 0)
                return order < 0 ? -1 : 1;
            i += fullA.size();
            j += fullB.size();
            continue;
        }
        char32_t x = a.at(i).unicode();
        char32_t y = b.at(j).unicode();
        if (sensitivity == Qt::CaseInsensitive) {
            x = QChar::toCaseFolded(x);
            y = QChar::toCaseFolded(y);
        }
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

} // namespace tessaro
