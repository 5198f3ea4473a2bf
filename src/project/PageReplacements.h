#pragma once

#include <QDomElement>
#include <QStringList>

// What the pages did to the values of a project they were just given. The project as its file
// gave it and as the pages left it are compared as the file writes them: element by element (the
// n-th child of a name with the n-th child of that name) and value by value.
//
// Filling what the file leaves open is no replacement: an empty value, a count or rate of 0 (none),
// a value that follows from others, an entry the file lacks. Any other value the pages changed,
// and any entry they dropped, is; each comes back as one sentence that names the value, what the
// file holds and what the project holds now.
class PageReplacements
{
public:
    static QStringList Between(const QDomElement &asRead, const QDomElement &now);
};
