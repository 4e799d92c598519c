#pragma once
// Mailing labels: employee address labels three across and ten down on a sheet, for a range
// of employee IDs, placed on the printer's character grid (a column 1/12 inch, a line 1/6 inch:
// a label is 33 columns by 6 lines, 2.75 by 1 inch) in an 8-point font, so the operator can
// shift the top margin and each column to fit the label stock.
#include <QList>
#include <QString>
#include <array>

class clsConnection;

namespace MailingLabels {

constexpr int Across = 3, Down = 10;
constexpr int LabelWidth = 33, LabelHeight = 6; // characters, lines
constexpr double FontSize = 8;                  // points

// One line of text at a character column and a line of a page, all counted from 1.
struct PlacedText {
    int page = 1;
    int x = 1;
    int y = 1;
    QString text;
};

struct Shifts {
    int top = 0;                      // lines
    std::array<int, Across> column{}; // characters, per label column
};

// The origin of the label in row (1-10) and column (1-3).
int OriginX(int column, const Shifts& shifts);
int OriginY(int row, const Shifts& shifts);

// The labels of every employee (table order, terminated ones included) whose upper-cased,
// trimmed ID lies between the trimmed start and end IDs (both included, character order):
// name, Address1 one line lower, "City, ST Zip" two lines lower.
QList<PlacedText> Labels(clsConnection& connection, const QString& startId, const QString& endId,
                         const Shifts& shifts);

} // namespace MailingLabels
