// minimal-host: the smallest application of the Orrery kit worth showing, built against the
// installed package (see CMakeLists.txt).

#include "host_form.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    HostForm form;
    form.show();
    return app.exec();
}
