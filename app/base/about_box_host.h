#pragma once

// A window that offers the program's full About box. A record or tool dialog
// whose parent is one shows that box on a What's-This request.
class AboutBoxHost
{
public:
    virtual void show_about() = 0;

protected:
    AboutBoxHost() = default;
    ~AboutBoxHost() = default;
    AboutBoxHost(const AboutBoxHost &) = default;
    AboutBoxHost &operator=(const AboutBoxHost &) = default;
};
