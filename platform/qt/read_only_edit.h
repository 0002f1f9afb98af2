// A field that shows a text the user cannot change (an edit with ES_READONLY), told to a
// screen reader as read-only and not editable. Qt's own line edit is told as editable even
// when it is read-only, so a reader would offer to type into it.
#pragma once

#include <QLineEdit>

class ReadOnlyEdit : public QLineEdit {
 public:
  explicit ReadOnlyEdit(QWidget* parent);
};
