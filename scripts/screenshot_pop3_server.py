#!/usr/bin/env python3
"""A tiny POP3 server on 127.0.0.1 for the screenshots: user "home" logs in
and has three messages, each sent after a pause so the get-mail window can be
captured at work (TOP, for the server preview, answers at once); user "work"
is refused at PASS. Writes its port to the file named by its one argument and
serves until killed."""
import socketserver
import sys
import time

MESSAGES = [
    "From: Alice Example <alice@example.org>\r\nTo: you@example.org\r\nSubject: Minutes of Monday\r\n"
    "Date: Tue, 15 Dec 2026 10:00:00 +0000\r\n\r\nHello,\r\nthe minutes are below.\r\n",
    "From: Bob Example <bob@example.org>\r\nTo: you@example.org\r\nSubject: Lunch?\r\n"
    "Date: Tue, 15 Dec 2026 11:00:00 +0000\r\n\r\nNoon at the usual place?\r\n",
    "From: News <news@example.org>\r\nTo: you@example.org\r\nSubject: Weekly digest\r\n"
    "Date: Tue, 15 Dec 2026 12:00:00 +0000\r\n\r\nThis week's news.\r\n",
]


class Pop3(socketserver.StreamRequestHandler):
    def send(self, text):
        self.wfile.write(text.encode())
        self.wfile.flush()

    def handle(self):
        self.send("+OK POP3 ready\r\n")
        user = ""
        for raw in self.rfile:
            line = raw.decode(errors="replace").strip()
            verb, _, arg = line.partition(" ")
            verb = verb.upper()
            if verb == "USER":
                user = arg
                self.send("+OK\r\n")
            elif verb == "PASS":
                self.send("+OK logged in\r\n" if user == "home" else "-ERR [AUTH] Authentication failed.\r\n")
            elif verb == "STAT":
                self.send("+OK %d %d\r\n" % (len(MESSAGES), sum(len(m) for m in MESSAGES)))
            elif verb == "LIST":
                self.send("+OK %s %d\r\n" % (arg, len(MESSAGES[int(arg) - 1])))
            elif verb == "RETR":
                time.sleep(2)
                self.send("+OK\r\n" + MESSAGES[int(arg) - 1] + ".\r\n")
            elif verb == "TOP":
                number, _, _ = arg.partition(" ")
                headers = MESSAGES[int(number) - 1].split("\r\n\r\n", 1)[0]
                self.send("+OK\r\n" + headers + "\r\n\r\n.\r\n")
            elif verb == "DELE":
                self.send("+OK\r\n")
            elif verb == "QUIT":
                self.send("+OK bye\r\n")
                return
            else:
                self.send("-ERR unknown\r\n")


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True


with Server(("127.0.0.1", 0), Pop3) as server:
    with open(sys.argv[1], "w") as port_file:
        port_file.write(str(server.server_address[1]))
    server.serve_forever()
