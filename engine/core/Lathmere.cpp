/*
 * Formats the fields that report lines and messages are built from: blank-filled text aligned left
 * or right, money written into fixed-width fields, display patterns, dates as MMDDYYYY digits, ZIP
 * codes, and names and memos split or reordered. Text lengths are counted in code points, and cuts
 * fall on grapheme boundaries, so a surrogate pair or a combining mark is never split. Control
 * characters below code 32 are dropped by noNulls, blanked by Printable and reported by
 * ControlCharacterProblem. The functions keep no state of their own; several open a procedure
 * trace guard.
 */
#include "engine/core/Lathmere.h"

#include "engine/core/LogError.h"

#include <QProcess>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace Lathmere {

// The padding helpers build their result in one string: they run for every field of every line.
QString lpad(const QString& text, int width) {
    TV_PROC("Lathmere_lpad");
    if (text.size() > width) return QString();
    QString padded(width, QLatin1Char(' '));
    // The text goes into the last text.size() places, so "ab" in width 5 gives three blanks then
    // "ab". The length check above keeps this offset from going negative.
    std::copy(text.cbegin(), text.cend(), padded.data() + (width - text.size()));
    return padded;
}

QString rtpad(const QString& text, int width) {
    TV_PROC("Lathmere_rtpad");
    // A negative width counts by its size alone here, so -6 and 6 pad alike.
    const int w = std::abs(width);
    if (text.size() >= w) return text;
    QString padded = text;
    padded.resize(w, QLatin1Char(' '));
    return padded;
}

QString rpad(const QString& text, int maxLength) {
    TV_PROC("Lathmere_rpad");
    // Cleaning comes first, so padding is measured on the text without control characters and
    // outer blanks; a maxLength at or below that size leaves the text uncut.
    QString cleaned = noNulls(text);
    if (cleaned.size() < maxLength) cleaned.resize(maxLength, QLatin1Char(' '));
    return cleaned;
}

QString sformat(Money amount, int width) {
    TV_PROC("Lathmere_sformat");
    // The field starts as abs(width) blanks, and WriteFormatted fills its right end. For a zero
    // amount with a width of 0 or more nothing is written, so the blanks are the result.
    QString padded(std::abs(width), QLatin1Char(' '));
    if (!WriteFormatted(padded.data(), amount, width)) return QString();
    return padded;
}

bool WriteFormatted(QChar* field, Money amount, int width) {
    // A negative width asks for "0.00" to be written even for zero.
    if (amount.IsZero() && width >= 0) return true;
    // The amount's text written straight into the end of the field.
    char text[Money::TextCapacity];
    const char* const end = text + Money::TextCapacity;
    // WriteText fills the buffer backward from its end and returns where the text starts, so end -
    // start is its length: 12.34 in width 8 is five characters placed after three blanks.
    const char* start = amount.WriteText(text + Money::TextCapacity);
    const int w = std::abs(width);
    if (end - start > w) return false;
    field += w - (end - start);
    for (const char* c = start; c < end; ++c)
        *field++ = QLatin1Char(*c);
    return true;
}

QString c_format(int maxLength) {
    // Width 7 gives "###0.00"; below four places "0.00" itself has no room.
    if (maxLength < 4) return QString();
    return QString(maxLength - 4, QLatin1Char('#')) + QStringLiteral("0.00");
}

QString m_format(const QString& text) {
    QString pattern = text;
    pattern.replace(QLatin1Char('_'), QLatin1Char('0'));
    return pattern;
}

QString noNulls(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QString();
    const QString text = value.toString();
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 32) kept.append(c);
    return kept.trimmed();
}

int CharCount(const QString& text) {
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate followed by a low one is one code point, and the index skips the low
        // unit; a lone surrogate counts as one character.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        ++count;
    }
    return count;
}

QString NameKey(const QString& text) {
    // Compatibility decomposition splits an accented letter into the letter and its marks (and
    // a ligature such as "ﬁ" into its letters); the marks are dropped, the rest case-folded.
    const QString decomposed = text.trimmed().normalized(QString::NormalizationForm_KD);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_Enclosing &&
            c.category() != QChar::Mark_SpacingCombining)
            key += c;
    return key.toCaseFolded();
}

QString LeftChars(const QString& text, int maxChars) {
    if (CharCount(text) <= maxChars) return text;
    // The UTF-16 position after maxChars characters, moved back to a character boundary.
    qsizetype cut = 0;
    // This is the same walk as CharCount: after maxChars code points, cut is a UTF-16 index that
    // never splits a pair.
    for (int kept = 0; kept < maxChars && cut < text.size(); ++kept)
        cut += text.at(cut).isHighSurrogate() && cut + 1 < text.size() && text.at(cut + 1).isLowSurrogate()
                   ? 2
                   : 1;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(cut);
    // A cut that would leave a combining mark behind its base letter moves back to that grapheme's
    // start, so the kept text can be shorter than maxChars.
    if (!graphemes.isAtBoundary()) cut = std::max<qsizetype>(0, graphemes.toPreviousBoundary());
    return text.left(cut);
}

QString Shortened(const QString& text, int maxChars) {
    if (CharCount(text) <= maxChars) return text;
    const QLatin1String ellipsis("...");
    // Room for the three dots comes off maxChars; with maxChars below 3 the result is the dots
    // alone.
    return LeftChars(text, std::max(0, maxChars - int(ellipsis.size()))) + ellipsis;
}

QDate ToDate(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QDate();
    if (value.typeId() == QMetaType::QDate) return value.toDate();
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().date();
    const QString text = value.toString().trimmed();
    // Only the first ten characters go to the ISO reader, so a timestamp's text still gives its
    // date. The slash forms are tried after it, two-digit first.
    QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    if (!d.isValid()) d = QDate::fromString(text, QStringLiteral("MM/dd/yyyy"));
    if (!d.isValid()) d = QDate::fromString(text, QStringLiteral("M/d/yyyy"));
    return d;
}

QString DateConvert(const QVariant& value) {
    TV_PROC("Lathmere_DateConvert");
    const QDate d = ToDate(value);
    if (!d.isValid()) return QString();
    // Month × 10^6 plus day × 10^4 plus a four-digit year lays out MMDDYYYY: month 12 and day 7
    // give 12070000 plus the year. A month below 10 gives seven digits, and the zero fill restores
    // the leading 0.
    return QStringLiteral("%1").arg(qlonglong(d.month()) * 1000000 + d.day() * 10000 + d.year(), 8, 10,
                                    QLatin1Char('0'));
}

QString GetPath(const QString& path) {
    const int i = int(path.lastIndexOf(QLatin1Char('/')));
    if (i < 0) return QStringLiteral("/");
    return path.left(i + 1);
}

QDate null_date(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QDate(1900, 1, 1);
    return ToDate(value);
}

QString reverse_name(const QString& name) {
    const int comma = int(name.indexOf(QLatin1Char(',')));
    if (comma < 0) return name;
    QString last = name.left(comma).trimmed();
    QString first = name.mid(comma + 1).trimmed();
    // Everything from the first "jr", in any case, moves from the first name to the end of the
    // last name.
    const int jr = int(first.indexOf(QStringLiteral("jr"), 0, Qt::CaseInsensitive));
    if (jr >= 0) {
        last += QLatin1Char(' ') + first.mid(jr).trimmed();
        first = first.left(jr).trimmed();
    }
    return first + QLatin1Char(' ') + last;
}

QString MemoParse(const QString& memo, int width, QString& rest) {
    rest.clear();
    if (memo.size() <= width) return memo;
    // The scan starts at width + 1, so a blank right after width characters still counts. "ab cd
    // ef" at width 5 gives "ab cd" with rest "ef"; at width 4 it gives "ab" with rest "cd ef". The
    // blank at the cut goes to neither part.
    for (int pos = std::min<int>(width + 1, int(memo.size())); pos >= 1; --pos) {
        if (memo[pos - 1] == QLatin1Char(' ')) {
            rest = memo.mid(pos);
            return memo.left(pos - 1);
        }
    }
    // With no blank to cut at, the whole memo comes back, longer than width, and rest stays empty.
    return memo;
}

QString GetDrive(const QString& path) {
    return path.indexOf(QLatin1Char(':')) == 1 ? path.left(2) : QString();
}

QString GetFileName(const QString& path) {
    // Whichever separator comes later wins, so "C:name" gives "name".
    const int i = int(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char(':'))));
    return i < 0 ? path : path.mid(i + 1);
}

int ExecCmd(const QString& command) {
    TV_PROC("Lathmere_ExecCmd");
    QStringList args = QProcess::splitCommand(command);
    if (args.isEmpty()) return -1;
    const QString program = args.takeFirst();
    QProcess process;
    // The child writes straight to this program's standard output and error; nothing is captured.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, args);
    // Both waits have no time limit, so the call returns only when the program ends. A program
    // that cannot start raises error number 1.
    if (!process.waitForStarted(-1)) throw TolvarError(1, process.errorString());
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString ZipText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QString();
    const qint64 zip = qRound64(value.toDouble());
    if (zip <= 0) return QString();
    // Up to five digits is a plain ZIP, zero-filled. Up to nine digits the value is zero-filled to
    // nine and split 5-4. Anything longer comes back as its digits alone.
    if (zip <= 99999) return QStringLiteral("%1").arg(zip, 5, 10, QLatin1Char('0'));
    if (zip <= 999999999) {
        const QString nine = QStringLiteral("%1").arg(zip, 9, 10, QLatin1Char('0'));
        return nine.left(5) + QLatin1Char('-') + nine.mid(5);
    }
    return QString::number(zip);
}

qsizetype FirstControlCharacter(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i].unicode() < 32) return i;
    return -1;
}

QString ControlCharacterProblem(const QString& text) {
    const qsizetype at = FirstControlCharacter(text);
    if (at < 0) return QString();
    return QStringLiteral("holds a control character (code %1) at character %2; text takes none.")
        .arg(text[at].unicode())
        .arg(CharCount(text.left(at)) + 1);
}

QString Printable(const QString& text) {
    if (FirstControlCharacter(text) < 0) return text;
    QString printable = text;
    for (QChar& ch : printable)
        if (ch.unicode() < 32) ch = QLatin1Char(' ');
    return printable;
}

} // namespace Lathmere
