#pragma once

#include <QString>

#include <exception>
#include <string>

namespace common {

// Every failure a handler can meet carries the description that an error box shows.
class Failure : public std::exception
{
public:
    explicit Failure(QString description)
        : m_description(std::move(description))
        , m_utf8(m_description.toStdString())
    {
    }

    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_description;
    std::string m_utf8;
};

} // namespace common
