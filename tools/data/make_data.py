#!/usr/bin/env python3
"""Writes the installation data read by the desktop programs into data/drive_c.

    python3 tools/data/make_data.py

Text files are Windows-1252 with CR LF line ends, as the programs expect:
  Quintavelo/Dat/Comandos.dat        command list (command list viewer)
  brevanta/bib/eternit/norbesa.txt   fibre-cement glossary, RTF (glossary viewer)
  brevanta/dat/cesc_dat.txt          help of the staircase parameter editor
  Vostrel/ondika/ClickDown.wav       click of the drawing-version checker
The staircase picture (brevanta/dat/cesc_img.jpg) is drawn by the solvenda_picture
target of tools/CMakeLists.txt.
"""
import math
import os
import struct
import sys
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, HERE)
from comandos_list import COMMANDS, FUNCTIONS  # noqa: E402

DRIVE_C = os.path.normpath(os.path.join(HERE, "..", "..", "data", "drive_c"))


def write_text(relative, lines):
    path = os.path.join(DRIVE_C, *relative.split("/"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="cp1252", newline="\r\n") as f:
        for line in lines:
            f.write(line + "\n")
    return path


def comandos_dat():
    rows = []
    for name, description in sorted(COMMANDS, key=lambda c: c[0].lower()):
        assert len(name) < 16, name
        rows.append(name.ljust(16) + description)
    rows.append("")  # blank lines are skipped by the viewer; this one sets the functions apart
    for name, description in sorted(FUNCTIONS, key=lambda c: c[0].lower()):
        rows.append(name.ljust(16) + description)
    return write_text("Quintavelo/Dat/Comandos.dat", rows)


GLOSSARY_TITLE = "Glossário de termos de fibrocimento"
GLOSSARY_INTRO = ("Termos usados no catálogo de telhas, cumeeiras, peças complementares, "
                  "caixas-d'água e placas de fibrocimento. Consulte o termo e volte ao desenho: "
                  "esta janela fica sempre à frente.")
GLOSSARY = [
    ("Acessórios de fixação", "Parafusos, ganchos, arruelas de vedação e conjuntos de fixação que "
     "prendem as telhas à estrutura; devem ser de aço galvanizado ou inoxidável."),
    ("Aba", "Parte plana e dobrada de uma peça complementar que se sobrepõe à telha ou à parede."),
    ("Arruela de vedação", "Arruela metálica com anel de borracha ou PVC que veda o furo de fixação "
     "contra a entrada de água."),
    ("Beiral", "Balanço da telha além do apoio da última terça; em telhas onduladas não deve passar "
     "do valor indicado pelo fabricante para cada espessura."),
    ("Cantoneira", "Peça em L que arremata o encontro da cobertura com a parede ou o oitão."),
    ("Caixa-d'água", "Reservatório de fibrocimento ou polietileno para água potável, com tampa, "
     "em volumes de 250 a 1000 litros ou mais."),
    ("Chapa plana", "Placa lisa de fibrocimento usada em divisórias, fechamentos, forros e "
     "revestimentos externos."),
    ("Corte de cantos", "Recorte dos cantos das telhas que se sobrepõem, para que quatro telhas não "
     "se encontrem num só ponto e a cobertura fique plana."),
    ("Cumeeira normal", "Peça de duas abas que cobre a linha mais alta do telhado, para inclinações "
     "dentro da faixa indicada em catálogo."),
    ("Cumeeira articulada", "Cumeeira em duas partes que se encaixam e giram uma sobre a outra, "
     "adaptando-se a qualquer inclinação do telhado."),
    ("Cumeeira shed", "Peça que arremata o alto das coberturas em dente de serra (shed)."),
    ("Espigão", "Peça que cobre a aresta inclinada formada pelo encontro de duas águas."),
    ("Fibrocimento", "Material de cimento reforçado com fibras sintéticas, sem amianto, moldado em "
     "telhas, placas e reservatórios."),
    ("Furação", "Os furos das telhas devem ser feitos com broca, nunca com prego, na crista da onda "
     "e com diâmetro um pouco maior que o do parafuso."),
    ("Inclinação mínima", "Menor declividade da cobertura para cada tipo de telha, em porcentagem, "
     "abaixo da qual a água pode refluir nas sobreposições."),
    ("Onda", "Cada uma das ondulações da telha; a fixação é sempre feita na crista da onda."),
    ("Placa cimentícia", "Placa de cimento reforçada com fibras para paredes e fachadas em "
     "construção seca, resistente à umidade."),
    ("Pingadeira", "Peça ou dobra que afasta a água do plano da parede, evitando que escorra sobre "
     "ela."),
    ("Rufo", "Peça que veda o encontro da cobertura com paredes, platibandas ou chaminés."),
    ("Recobrimento lateral", "Sobreposição de uma telha sobre a vizinha, no sentido da largura, "
     "medida em ondas; deve ficar do lado oposto aos ventos dominantes."),
    ("Recobrimento longitudinal", "Sobreposição de uma telha sobre a de baixo, no sentido do "
     "comprimento, maior nas inclinações menores."),
    ("Telha ondulada", "Telha de fibrocimento de ondas iguais, nas espessuras de 4, 5, 6 e 8 mm, "
     "para coberturas residenciais e industriais."),
    ("Telha estrutural", "Telha de grande vão livre, em forma de calha, que dispensa parte das terças "
     "e vence vãos de vários metros."),
    ("Terça", "Viga de madeira, aço ou concreto que apoia as telhas; seu espaçamento depende do "
     "comprimento e da espessura da telha."),
    ("Vão livre", "Distância entre dois apoios consecutivos da telha, que não pode passar do valor "
     "do catálogo."),
]


def rtf_escape(text):
    out = []
    for ch in text:
        if ch in "\\{}":
            out.append("\\" + ch)
        elif ord(ch) < 128:
            out.append(ch)
        else:
            out.append("\\'%02x" % ch.encode("cp1252")[0])
    return "".join(out)


def norbesa_txt():
    lines = [
        r"{\rtf1\ansi\ansicpg1252\deff0\uc1",
        r"{\fonttbl{\f0\fswiss\fcharset0 Arial;}{\f1\froman\fcharset0 Times New Roman;}}",
        r"{\colortbl ;\red0\green0\blue0;\red0\green64\blue128;}",
        r"\viewkind4\pard\qc\plain\f0\fs28\b\cf2 " + rtf_escape(GLOSSARY_TITLE) + r"\par",
        r"\pard\plain\f0\fs20\i " + rtf_escape(GLOSSARY_INTRO) + r"\par",
        r"\pard\plain\f0\fs20\par",
    ]
    for term, definition in GLOSSARY:
        lines.append(r"\pard\plain\f0\fs20\b\cf2 " + rtf_escape(term) + r"\plain\f0\fs20 : "
                     + rtf_escape(definition) + r"\par")
    lines.append(r"\pard\plain\f0\fs20\par")
    lines.append(r"\pard\plain\f1\fs18\i " + rtf_escape(
        "Valores de vãos, inclinações e recobrimentos: consulte as tabelas do catálogo do "
        "fabricante para cada produto.") + "")
    lines.append("}")
    return write_text("brevanta/bib/eternit/norbesa.txt", lines)


def cesc_dat():
    # Short lines: the help window is 600 pixels wide and its "Fechar" button
    # sits over the lower right corner of the text.
    lines = [
        "COMO USAR - PARÂMETROS DA ESCADA EM CORTE",
        "",
        "Digite as seis medidas nas caixas sobre o desenho, em",
        "centímetros, com ponto decimal (27.5):",
        "  Patamar A ..... patamar de partida (inferior)",
        "  Patamar B ..... patamar de chegada (superior)",
        "  Piso .......... profundidade do degrau",
        "  Espelho ....... altura do degrau",
        "  H viga ........ altura da viga sob o patamar",
        "  Nº de pisos ... quantidade de degraus do lance",
        "",
        "Conforto (Blondel): 2 x espelho + piso perto de 63 a 64 cm.",
        "",
        "Salvar e sair: grava c:\\brevanta\\dat\\cesc_txt.txt.",
        "Cancelar: fecha sem gravar nada.",
        "Ao voltar desta ajuda, as caixas voltam aos valores",
        "padrão (7, 120, 120, 27.5, 17.5 e 50).",
    ]
    return write_text("brevanta/dat/cesc_dat.txt", lines)


def click_wav():
    path = os.path.join(DRIVE_C, "Vostrel", "ondika", "ClickDown.wav")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    rate = 22050
    samples = []
    for i in range(int(rate * 0.035)):
        t = i / rate
        envelope = math.exp(-t * 180.0)
        value = envelope * (0.6 * math.sin(2 * math.pi * 1800 * t) + 0.4 * math.sin(2 * math.pi * 3100 * t))
        samples.append(int(max(-1.0, min(1.0, value)) * 20000))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(struct.pack("<%dh" % len(samples), *samples))
    return path


def main():
    for path in (comandos_dat(), norbesa_txt(), cesc_dat(), click_wav()):
        print(os.path.relpath(path, os.path.join(HERE, "..", "..")))


if __name__ == "__main__":
    main()
