#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <stdexcept>
#include <vector>

struct sqlite3;

namespace tessellor {

// A failure of the platform's own database: opening, preparing or running a statement.
class PlatformDatabaseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The local platform's SQLite store (accounts, catalogue, licences, collections,
// device copies). Every statement takes its values as bound parameters; the SQL
// text itself is always a constant of this folder.
class PlatformDatabase
{
public:
    using Row = std::vector<QVariant>;

    explicit PlatformDatabase(const QString &filePath);
    ~PlatformDatabase();
    PlatformDatabase(const PlatformDatabase &) = delete;
    PlatformDatabase &operator=(const PlatformDatabase &) = delete;

    QString filePath() const { return m_filePath; }

    // Runs one statement with positional parameters (?1, ?2, ...) and returns its rows.
    std::vector<Row> query(const char *sql, const std::vector<QVariant> &params = {});
    // The first column of the first row, or an invalid QVariant.
    QVariant scalar(const char *sql, const std::vector<QVariant> &params = {});
    // Runs a statement and returns the number of changed rows.
    int execute(const char *sql, const std::vector<QVariant> &params = {});
    qint64 lastInsertId() const;

    // Runs `work` inside one transaction; an exception rolls it back and is rethrown.
    template<typename Work>
    auto transaction(Work &&work)
    {
        execute("BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                execute("COMMIT");
            } else {
                auto result = work();
                execute("COMMIT");
                return result;
            }
        } catch (...) {
            execute("ROLLBACK");
            throw;
        }
    }

private:
    void createSchema();

    QString m_filePath;
    sqlite3 *m_db = nullptr;
};

} // namespace tessellor
