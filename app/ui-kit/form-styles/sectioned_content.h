#pragma once

#include <QWidget>

class QLineEdit;
class QVBoxLayout;

namespace tessaro::kit {

// One section of a settings form: an optional gray header, a rounded card
// whose rows are split by hairlines starting 16 in, and an optional footer.
class FormSection : public QWidget {
    Q_OBJECT
public:
    FormSection(const QString &header, const QString &footer, bool shouldIndentAllContent, QWidget *parent = nullptr);

    // A row as given; with indenting on, a row without a label column moves
    // into the value column behind an empty label.
    QWidget *addRow(QWidget *row);
    // A labeled row in two columns.
    QWidget *addRow(const QString &label, QWidget *content);

    QWidget *card() const { return m_card; }
    QList<QWidget *> rows() const { return m_rows; }
    int dividerCount() const;

private:
    bool m_indentAll;
    QWidget *m_card;
    QVBoxLayout *m_cardLayout;
    QList<QWidget *> m_rows;
};

// The sections of a settings form, one after another.
class SectionedContent : public QWidget {
    Q_OBJECT
public:
    explicit SectionedContent(bool shouldIndentAllContent = false, QWidget *parent = nullptr);

    FormSection *addSection(const QString &header = {}, const QString &footer = {});
    QList<FormSection *> sections() const { return m_sections; }
    bool shouldIndentAllContent() const { return m_indentAll; }

private:
    bool m_indentAll;
    QVBoxLayout *m_layout;
    QList<FormSection *> m_sections;
};

} // namespace tessaro::kit
