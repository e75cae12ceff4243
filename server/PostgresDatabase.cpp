/*
 * Runs the store's SQL on PostgreSQL through libpqxx. PostgresDatabase keeps the URI and opens a
 * new connection on each Connect. A connection holds at most one open transaction in m_txn: Exec
 * and Script join it when there is one and otherwise run on their own. Failures of the library
 * come out as StoreError.
 */
#include "server/PostgresDatabase.h"

#include <memory>
#include <pqxx/pqxx>
#include <unordered_map>

namespace {

class PostgresConnection : public SqlConnection {
  public:
    // Every statement is a range of an index whatever its values, so the server's own plan
    // cache is left to keep one plan per statement.
    explicit PostgresConnection(const std::string& uri) try : m_conn(uri) {
    } catch (const std::exception& e) {
        throw StoreError(std::string("postgresql connect: ") + e.what());
    }
    ~PostgresConnection() override {
        try {
            // Ends a transaction left open before m_conn closes; it rolls back, since it was not
            // committed.
            m_txn.reset();
        } catch (...) {
        }
    }

    Result Exec(const char* sql, const std::vector<Param>& params) override {
        try {
            const std::string& name = Prepared(sql);
            std::vector<std::string> text;
            text.reserve(params.size());
            // Numbers travel as text too, and the server converts each parameter to the type its
            // statement expects.
            for (const auto& p : params)
                text.push_back(std::holds_alternative<int64_t>(p)
                                   ? std::to_string(std::get<int64_t>(p))
                                   : std::get<std::string>(p));
            pqxx::result r;
            if (m_txn) {
                r = m_txn->exec_prepared(name, pqxx::prepare::make_dynamic_params(text));
            } else {
                // Outside Begin and Commit there is no transaction block, so the statement takes
                // effect by itself.
                pqxx::nontransaction tx(m_conn);
                r = tx.exec_prepared(name, pqxx::prepare::make_dynamic_params(text));
            }
            Result out;
            out.affected = (int64_t)r.affected_rows();
            out.rows.reserve(r.size());
            for (const auto& row : r) {
                auto& o = out.rows.emplace_back();
                o.reserve(row.size());
                // NULL becomes "", so callers cannot tell it from empty text.
                for (const auto& field : row) o.emplace_back(field.is_null() ? "" : field.c_str());
            }
            return out;
        } catch (const StoreError&) {
            throw;
        } catch (const std::exception& e) {
            throw StoreError(std::string("postgresql: ") + e.what());
        }
    }
    void Script(const std::string& sql) override {
        try {
            if (m_txn) {
                m_txn->exec(sql);
            } else {
                pqxx::nontransaction tx(m_conn);
                tx.exec(sql);
            }
        } catch (const std::exception& e) {
            throw StoreError(std::string("postgresql: ") + e.what());
        }
    }
    void Begin() override {
        try {
            // The new transaction is built before m_txn lets go of an old one, and pqxx allows one
            // per connection, so a second Begin without Commit or Rollback between them throws.
            m_txn = std::make_unique<pqxx::work>(m_conn);
        } catch (const std::exception& e) {
            throw StoreError(std::string("postgresql begin: ") + e.what());
        }
    }
    void BeginRead() override {
        try {
            // Repeatable read gives all statements up to the end one snapshot, so a list and a
            // count read together agree. Being read-only, it makes the server refuse writes.
            m_txn =
                std::make_unique<pqxx::transaction<pqxx::repeatable_read, pqxx::read_only>>(m_conn);
        } catch (const std::exception& e) {
            throw StoreError(std::string("postgresql begin: ") + e.what());
        }
    }
    void Commit() override {
        try {
            m_txn->commit();
            m_txn.reset();
        } catch (const std::exception& e) {
            // Dropped after a failure as well, so that the connection can begin again.
            m_txn.reset();
            throw StoreError(std::string("postgresql commit: ") + e.what());
        }
    }
    void Rollback() override {
        try {
            m_txn.reset();  // a work not committed rolls back when it ends
        } catch (...) {
        }
    }
    void LockForMigration() override {
        // Held until the transaction ends: one process upgrades, the others then find it done.
        static const char* kLock = "SELECT pg_advisory_xact_lock(7411021)";
        Exec(kLock, {});
    }

  private:
    // Prepares each statement once per connection, on first use, under the names s0, s1 and so on.
    // The map compares the pointer and not the text, so callers must pass strings that stay in
    // place unchanged, such as literals.
    const std::string& Prepared(const char* sql) {
        auto it = m_names.find(sql);
        if (it != m_names.end()) return it->second;
        std::string name = "s" + std::to_string(m_names.size());
        m_conn.prepare(name, sql);
        return m_names.emplace(sql, std::move(name)).first->second;
    }

    pqxx::connection m_conn;
    std::unique_ptr<pqxx::transaction_base> m_txn;
    std::unordered_map<const char*, std::string> m_names;
};

}  // namespace

PostgresDatabase::PostgresDatabase(std::string uri) : m_uri(std::move(uri)) {}

std::unique_ptr<SqlConnection> PostgresDatabase::Connect() {
    return std::make_unique<PostgresConnection>(m_uri);
}
