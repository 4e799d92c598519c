/*
 * Turns a report's Send calls into fixed-width text lines and passes each finished line to the
 * current target: the screen sink, or a print job opened on the device. Send fills a 256-character
 * buffer, and column_ carries the write position from one call to the next, so a trailing ";"
 * leaves the buffer open for the following Send. Font calls change only the current target's font.
 * The printer font's size drives RecomputePageSize, which sets pageSize_ and the job's page
 * length. Printing needs SetTarget(TargetPrinter) first, which opens the job and writes the first
 * top margin; EndDoc then releases the job.
 */
#include "engine/reports/clsReport.h"

#include "NumberText.h"
#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"

#include <cmath>

namespace {
// "tab(n)" in any letter case, read without making new strings: Send meets one per column.
bool IsTab(const QString& item) {
    // Items shorter than four characters are rejected before any indexing. Only the "tab(" prefix
    // is checked, so "TAB(5)" and "Tab(x" both count as tabs.
    if (item.size() < 4) return false;
    static const char16_t tab[] = u"tab(";
    for (int i = 0; i < 4; ++i)
        if (item[i].toLower() != QChar(tab[i])) return false;
    return true;
}

// The column of a "tab(" item: its number as Val reads it (digits after optional blanks).
int TabColumn(const QString& item) {
    // Starts after the prefix that IsTab has already matched.
    qsizetype i = 4;
    while (i < item.size() && item[i] == QLatin1Char(' '))
        ++i;
    // A sign hands the whole remainder to Val rather than reading the digits here.
    if (i < item.size() && (item[i] == QLatin1Char('-') || item[i] == QLatin1Char('+')))
        return int(NumberText::Val(item.mid(4)));
    qint64 n = 0;
    bool any = false;
    // The n < 1000000 bound keeps the int conversion in range; a longer number stops on a digit
    // rather than ')' and so goes to Val. Example: "tab( 37)" skips the blank, reads 37, meets ')'
    // and returns 37.
    for (; i < item.size() && item[i].isDigit() && n < 1000000; ++i) {
        n = n * 10 + item[i].digitValue();
        any = true;
    }
    // Anything but "digits)" is read the long way, as Val reads it.
    if (!any || i >= item.size() || item[i] != QLatin1Char(')')) return int(NumberText::Val(item.mid(4)));
    return int(n);
}
} // namespace

// The plain text device starts installed, so RecomputePageSize has a device to ask from the first
// call on.
clsReport::clsReport() : device_(std::make_shared<PlainTextDevice>()) {
    TV_PROC("clsReport_Class_Initialize");
    screenFont_.size = ScreenFontSize;
    RecomputePageSize();
}

clsReport::~clsReport() {
    TV_PROC("clsReport_Class_Terminate");
    rptObject_.reset();
}

void clsReport::SetTarget(int target) {
    TV_PROC("clsReport_Target");
    target_ = target;
    if (target == TargetScreen) {
        // Returning to the screen drops any open print job without EndDoc, and re-arms firstSend_
        // so the next Send attaches the viewer again.
        job_.reset();
        firstSend_ = true;
        return;
    }
    if (!device_) throw TolvarError(482, QStringLiteral("No printer is installed."));
    // Assigning job_ destroys any job that was still open.
    job_ = device_->OpenJob(reportName_);
    // The job's page length includes the margin: with pageSize_ 66 the job gets 71 lines, of which
    // the first 5 are blank.
    job_->SetPageLines(pageSize_ + TopMargin);
    job_->SetFont(printerFont_);
    // Margin of the first page only; NewPage writes it for each later page.
    for (int i = 0; i < TopMargin; ++i)
        job_->AddLine(QString(), 0);
}

void clsReport::SetReportName(const QString& name) {
    reportName_ = name;
}

void clsReport::SetCondensePrint(bool on) {
    condensePrint_ = on;
    // Turning condensing on replaces the font name as well, but turning it off restores only the
    // size.
    if (on) {
        printerFont_.name = QStringLiteral("Courier New");
        printerFont_.size = CondensedSize;
    } else {
        // Leaving condensed print gives the report its own size back, so a register printed
        // condensed once is not printed small ever after.
        printerFont_.size = requestedSize_;
    }
    if (job_) job_->SetFont(printerFont_);
    RecomputePageSize();
}

void clsReport::SetDevice(std::shared_ptr<ReportDevice> device) {
    // A null device is ignored, so device_ stays set after construction.
    if (!device) return;
    device_ = std::move(device);
    RecomputePageSize();
}

void clsReport::RecomputePageSize() {
    if (!device_) return;
    // Example: a 15840-twip page with 240-twip lines gives 66.
    const double textHeight = std::nearbyint(device_->TextHeightTwips(printerFont_));
    const double pageHeight = device_->PageHeightTwips();
    if (textHeight <= 0 || pageHeight <= 0) return; // no usable printer: keep the last value
    int size = int(std::nearbyint(pageHeight / textHeight));
    // Size 12 is fixed at 66 lines whatever the device reports; sizes 7 to 8, which include the
    // 7.5 condensed size, are capped at 80, so 15840 / 180 = 88 becomes 80.
    if (printerFont_.size == 12)
        size = 66;
    else if (printerFont_.size >= 7 && printerFont_.size <= 8 && size > 80)
        size = 80;
    pageSize_ = size;
    if (job_) job_->SetPageLines(pageSize_ + TopMargin);
}

ReportSink* clsReport::Output() const {
    // Either result can be null (no viewer set, or no job before SetTarget or after EndDoc), so
    // every caller checks it.
    return target_ == TargetScreen ? screen_ : job_.get();
}

void clsReport::FontName(const QString& name) {
    if (target_ == TargetScreen) {
        screenFont_.name = name;
        if (screen_) screen_->SetFont(screenFont_);
    } else {
        printerFont_.name = name;
        if (job_) job_->SetFont(printerFont_);
    }
}

void clsReport::FontSize(double size) {
    // At the screen target the request is still recorded for the printer, so a later
    // SetTarget(TargetPrinter) prints at the asked size unless condensing is on.
    if (target_ == TargetScreen) {
        // The viewer shows every report at its own list size; the operator changes it there.
        screenFont_.size = ScreenFontSize;
        if (screen_) screen_->SetFont(screenFont_);
        requestedSize_ = size;
        if (!condensePrint_) printerFont_.size = size;
    } else if (!condensePrint_) {
        requestedSize_ = size;
        printerFont_.size = size;
        if (job_) job_->SetFont(printerFont_);
    }
    RecomputePageSize();
}

void clsReport::FontBold(bool on) {
    // Only the current target's font changes; the other keeps its own bold and underline.
    ReportFont& font = target_ == TargetScreen ? screenFont_ : printerFont_;
    font.bold = on;
    if (ReportSink* out = Output()) out->SetFont(font);
}

void clsReport::FontUnderline(bool on) {
    ReportFont& font = target_ == TargetScreen ? screenFont_ : printerFont_;
    font.underline = on;
    if (ReportSink* out = Output()) out->SetFont(font);
}

void clsReport::Send(const QStringList& items) {
    if (firstSend_) {
        // The viewer is attached once per switch to the screen; the weak report pointer may lock
        // to null. At the printer target the flag is just cleared.
        if (target_ == TargetScreen && screen_) screen_->Attach(rptObject_.lock(), this);
        firstSend_ = false;
    }
    // Only a fresh line is blanked; a line kept open by ";" keeps its text, and writing resumes at
    // column_.
    if (column_ == 1) buffer_ = QString(LineWidth, QLatin1Char(' '));
    for (const QString& item : items) {
        if (IsTab(item)) {
            // Tabs may move backward, so later text overwrites earlier text; a column below 1
            // becomes 1.
            column_ = std::max(1, TabColumn(item));
            continue;
        }
        for (qsizetype i = 0; i < item.size(); ++i) {
            const qsizetype pos = column_ - 1 + i;
            // Characters beyond 256 are dropped, but column_ still advances: at column 250 a
            // 10-character item keeps 7 characters and leaves column_ at 260.
            if (pos < LineWidth) buffer_[pos] = item[i];
        }
        column_ += int(item.size());
    }
    qsizetype last = LineWidth - 1;
    while (last >= 0 && buffer_[last] == QLatin1Char(' '))
        --last;
    // The ";" must be the last non-blank in the whole buffer, even if an earlier item put it
    // there. Example: Send({"A;"}) blanks index 1 and sets column_ to 2, so the next Send writes
    // over the blanked ";".
    if (last >= 0 && buffer_[last] == QLatin1Char(';')) {
        buffer_[last] = QLatin1Char(' ');
        column_ = std::max(1, column_ - 1);
        return;
    }
    column_ = 1;
    // The emitted line is always the full 256 characters; an empty Send emits 256 blanks.
    Emit(buffer_);
}

void clsReport::Emit(const QString& line) {
    // The key belongs to exactly one emitted line and is cleared before sending, so the lines
    // after it carry 0.
    const qint64 key = lineKey_;
    lineKey_ = 0;
    // A sink that cannot take the line (a full disk) raises: a report is never missing lines unsaid.
    if (ReportSink* out = Output()) out->AddLine(line, key);
}

void clsReport::NewPage() {
    TV_PROC("clsReport_NewPage");
    if (target_ == TargetScreen) {
        // On screen a page break is just an empty line; the viewer gets no page signal.
        Emit(QString());
        return;
    }
    if (!job_) return;
    job_->NewPage();
    for (int i = 0; i < TopMargin; ++i)
        job_->AddLine(QString(), 0);
}

void clsReport::EndDoc() {
    TV_PROC("clsReport_EndDoc");
    if (target_ == TargetScreen) {
        if (screen_) screen_->EndDoc();
        return;
    }
    if (!job_) return;
    // job_ is emptied before EndDoc runs, so if EndDoc raises, the local pointer still destroys
    // the job, and later printer output goes nowhere until SetTarget opens a new one.
    std::unique_ptr<ReportSink> job = std::move(job_);
    job->EndDoc();
}
