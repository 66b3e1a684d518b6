// What a screen reader reads of the ratings log: the text around the caret, asked for by offsets
// in the whole text, answered from the lines concerned only, so that a question costs the same at
// a thousand lines and at two million.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace plumpsel::ui {

/// The accessibility factory for the log's text area, installed once by the first LogView;
/// nullptr for any other class.
QAccessibleInterface* LogViewFactory(const QString& className, QObject* object);

}  // namespace plumpsel::ui
