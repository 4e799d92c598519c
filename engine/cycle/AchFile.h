#pragma once
// The bank file of a run's direct deposits: a NACHA file of PPD entries (94-character records,
// blocking factor 10) made after the checks are printed and before the update. One batch per
// company; an entry per deposit of a printed check and per prenote; the file is written whole
// under a passing name and takes its name only when complete, so a refusal or a failure leaves
// no file (and an earlier file of the same name as it was).
#include "engine/core/Money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class clsConnection;

namespace AchFile {

inline const QString Caption = QStringLiteral("Direct Deposit File");
constexpr int RecordLength = 94;
constexpr int BlockingFactor = 10;

struct Options {
    QDate effectiveDate;   // the date the deposits are to be in the accounts; invalid: the check date
    bool balanced = false; // each batch also debits the company's own account by its credits
    bool again = false;    // the clerk agreed to make a file again for a run that has one
    QDateTime now;         // the file's creation time; invalid: the current time
};

// A file made before for the run (the same period ending and check date).
struct Earlier {
    QString createdAt; // "YYYY-MM-DD HH:MM:SS"
    QString modifier;
    QString fileName;
};
QList<Earlier> MadeBefore(clsConnection& connection);
// "A direct deposit file was made for this run on ... (file ID A, FILE). The bank must not
// receive the deposits twice. Make the file again?"
QString AgainQuestion(const QList<Earlier>& earlier);

struct Outcome {
    bool written = false;
    bool madeBefore = false; // nothing written: the run has a file, and options.again was not given
    QString refusal;         // why nothing was written (with the employee or company), or ""
    QString modifier;
    int batches = 0;
    int entries = 0; // entry detail records, offsets and prenotes included
    int blocks = 0;
    Money credits;
    Money debits;
};
// Writes the run's file to path. Refused, with nothing written, when the run's checks are not
// all numbered yet, the run has no deposits, a deposit's routing number or account number is
// wrong, an employee's fixed amounts exceed every check of the run, a company has no bank
// (routing number, company identification; with balanced its own account), or the companies
// name different banks (a file goes to one bank). TolvarError when the file cannot be written.
Outcome Write(clsConnection& connection, const QString& path, const Options& options);
// What a written file holds, for the clerk: "1 batch, 4 entries, credits 2266.52, 1 block" (with
// ", debits ..." after the credits of a balanced file).
QString Summary(const Outcome& outcome);

// Text in the file's character set: upper case, letters with accents without them, anything
// outside the set a blank, then cut or filled with blanks to width.
QString FileText(const QString& text, int width);

} // namespace AchFile
