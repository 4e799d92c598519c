/*
 * Holds the single shared notice and sends each change through its RecordChanged signal.
 */
#include "windows/forms/RecordNotice.h"

RecordNotice& RecordNotice::Instance() {
    static RecordNotice notice;
    return notice;
}

void RecordNotice::Changed(Kind kind, const QVariant& key) {
    emit Instance().RecordChanged(kind, key);
}
