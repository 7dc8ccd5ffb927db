#pragma once
#include <libpq-fe.h>

#include <string>

// libpq, loaded when a server is first given a PostgreSQL database rather than with the program: with
// Kerberos, LDAP, SASL, GnuTLS and theirs it is some twenty libraries, which every start of the game (and
// of a server on SQLite) would otherwise load and bind. Only its types come from the header.
class PqLibrary {
  public:
    // The library, loaded on the first call and kept for the process; nullptr, with *error set to the
    // reason, when it can't be loaded or lacks a function. Safe from any thread.
    static const PqLibrary* load(std::string* error);

    decltype(&PQconnectdbParams) connectdbParams = nullptr;
    decltype(&PQstatus) status = nullptr;
    decltype(&PQtransactionStatus) transactionStatus = nullptr;
    decltype(&PQerrorMessage) errorMessage = nullptr;
    decltype(&PQfinish) finish = nullptr;
    decltype(&PQexec) exec = nullptr;
    decltype(&PQexecParams) execParams = nullptr;
    decltype(&PQsendQueryParams) sendQueryParams = nullptr;
    decltype(&PQsetSingleRowMode) setSingleRowMode = nullptr;
    decltype(&PQgetResult) getResult = nullptr;
    decltype(&PQresultStatus) resultStatus = nullptr;
    decltype(&PQntuples) ntuples = nullptr;
    decltype(&PQgetvalue) getvalue = nullptr;
    decltype(&PQclear) clear = nullptr;
};
