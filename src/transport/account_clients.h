// An account's settings handed to the POP3 and SMTP clients: server, port,
// user and password, and how the connection is secured and the SMTP server
// authenticated. Whoever connects for an account (the get-mail and send
// tasks, the server preview, the command-line tool) goes through these, so
// that no caller forgets the security an account asks for.
#pragma once

#include <string>

#include "transport/access_token_source.h"
#include "transport/account_store.h"
#include "transport/pim_pop.h"
#include "transport/pim_smtp.h"

namespace tw {

// False, with the reason in `error`, when the account's security keys hold
// a value that is none of their names: such an account is not used rather
// than guessed to want clear text. False too when the password the client
// would use is stored but cannot be read (its key file damaged); the error
// says so and names the key file.
//
// An account that signs in with OAuth 2.0 gets no password but a source of
// access tokens: `tokens` when given (tests bring their own), else the
// account's own (MakeAccessTokenSource).
bool ConfigurePop3Client(const AccountRecord& account, TPimPOP& pop, std::string& error,
                         const AccessTokenSource& tokens = nullptr);
bool ConfigureSmtpClient(const AccountRecord& account, TPimSMTP& smtp, std::string& error,
                         const AccessTokenSource& tokens = nullptr);

}  // namespace tw
