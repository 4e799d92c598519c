#pragma once
// The text of a PDF file as poppler's pdftotext reads it, in its layout mode (columns kept,
// a form feed after each page); empty when the file cannot be read.
#include <QString>

QString PdfText(const QString& path);

// Text made comparable with PdfText: pages kept apart, on each page its non-empty lines with
// every run of blanks as one blank. (pdftotext places words by their measured position, so it
// may widen or narrow a run of blanks by one and drop an empty line; the words, their order,
// the lines and the pages are what both must agree on.)
QString ComparablePages(const QString& text);
