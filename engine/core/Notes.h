#pragma once
// Lines a long step gives the clerk to look at (one per employee at most), kept in a private
// temporary file as they are added rather than in memory, so that a run with a note for every
// employee takes no more memory than one without. The file is made with the first line and
// goes with the object.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QTemporaryFile;

class Notes {
  public:
    Notes();
    ~Notes();
    Notes(Notes&& other) noexcept;
    Notes& operator=(Notes&& other) noexcept;

    // Adds one line (without its line break); raises TolvarError when the file cannot be written.
    void Add(const QString& line);
    // Adds every line of other, in order.
    void Add(const Notes& other);
    void Clear();
    qsizetype Count() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }
    // Hands each line to take, in order, one at a time.
    void ForEach(const std::function<void(const QString& line)>& take) const;
    // Every line at once, for a short list (a message box, a test).
    QStringList Lines() const;

  private:
    void Open(); // makes the file, if not yet made
    std::unique_ptr<QTemporaryFile> file_;
    qsizetype count_ = 0;
};
