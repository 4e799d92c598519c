#pragma once
// RecordNotice: how windows hear that stored records changed. A window that adds, saves or
// deletes a record says so here (what kind of record, which one); the windows that list such
// records listen and reload. No window needs another's name or header for this, and a window
// that opens another passes what it needs (add or edit, which record) as arguments.
#include <QObject>
#include <QVariant>

class RecordNotice : public QObject {
    Q_OBJECT
  public:
    enum class Kind { Employee, Union, Company, Department, TaxTable };
    Q_ENUM(Kind)

    // The one notice the windows share.
    static RecordNotice& Instance();
    // Says that the record of kind with key (its number, or a tax table's code) was added,
    // saved or deleted.
    static void Changed(Kind kind, const QVariant& key);
    // Calls react on receiver (in receiver's thread, ending with receiver) for each change of kind.
    template <class F> static QMetaObject::Connection Listen(QObject* receiver, Kind kind, F react) {
        return connect(&Instance(), &RecordNotice::RecordChanged, receiver,
                       [kind, react](RecordNotice::Kind changed, const QVariant& key) {
                           if (changed == kind) react(key);
                       });
    }

  signals:
    void RecordChanged(RecordNotice::Kind kind, const QVariant& key);

  private:
    RecordNotice() = default;
};
